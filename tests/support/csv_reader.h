#pragma once

// A strict RFC 4180 reader for the data files the tests read back: records
// end with CRLF, a quoted field may hold commas, quotes (doubled) and line
// breaks. Fails the GoogleTest test on anything else.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

class CsvReader {
 public:
  explicit CsvReader(const std::string& text) : text_(text) {}

  std::vector<std::vector<std::string>> Records() {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    while (i_ < text_.size()) {
      record.push_back(At('"') ? Quoted() : Plain());
      if (At(',')) {
        ++i_;
        continue;
      }
      EXPECT_EQ(text_.compare(i_, 2, "\r\n"), 0) << "a record that does not end with CRLF";
      i_ += 2;
      records.push_back(record);
      record.clear();
    }
    return records;
  }

 private:
  bool At(char c) const { return i_ < text_.size() && text_[i_] == c; }

  std::string Quoted() {
    std::string field;
    for (++i_; i_ < text_.size(); ++i_) {
      if (text_[i_] != '"') {
        field += text_[i_];
      } else if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
        field += '"';
        ++i_;
      } else {
        ++i_;
        return field;
      }
    }
    ADD_FAILURE() << "a quoted field does not end";
    return field;
  }

  std::string Plain() {
    std::string field;
    while (i_ < text_.size() && text_[i_] != ',' && text_[i_] != '\r') {
      EXPECT_NE(text_[i_], '"') << "a quote inside an unquoted field";
      EXPECT_NE(text_[i_], '\n') << "a bare line feed";
      field += text_[i_++];
    }
    return field;
  }

  const std::string& text_;
  std::size_t i_ = 0;
};

inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  return CsvReader(text).Records();
}

}  // namespace test_support
