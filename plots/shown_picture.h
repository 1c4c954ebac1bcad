#pragma once

// The picture a plot window shows, saves and copies: its live picture (the
// still one, or the frame of a play) with the kept curves and their legend
// over it; and the same drawn at a screen's device pixel ratio.

#include <QFont>
#include <QImage>

#include "plots/kept_curves.h"
#include "plots/plot_paint.h"
#include "plots/plot_picture.h"

namespace plots {

class ShownPicture {
 public:
  // After every change of the live picture or of the kept curves.
  // `partial`: the partial sum of the live curve's first terms, if shown.
  void Update(const QImage& live, const PlottedCurve& liveCurve, const KeptCurves& kept,
              const QFont& font, const PlottedCurve* partial = nullptr);
  // At a ratio of 1: with none kept, the live picture itself.
  const QImage& Image() const { return image_; }
  // At `ratio` device pixels to a pixel (at 1, Image()); `framed` says that
  // the live paint drew the frame: one that met a field it could not read
  // drew nothing.
  const QImage& AtRatio(qreal ratio, View kind, const QFont& font, bool framed,
                        const PlottedCurve& liveCurve, const KeptCurves& kept,
                        const PlottedCurve* partial = nullptr);

 private:
  QImage image_;
  Legend legend_;
  QImage device_;
  qreal deviceRatio_ = 1;
  bool deviceCurrent_ = false;
};

}  // namespace plots
