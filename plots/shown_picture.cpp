/*
 * Composes the picture at a ratio of 1 on each Update, and draws it at another ratio only on
 * request, reusing the legend Update left.
 */
#include "plots/shown_picture.h"

#include <utility>

namespace plots {

void ShownPicture::Update(const QImage& live, const PlottedCurve& liveCurve, const KeptCurves& kept,
                          const QFont& font, const PlottedCurve* partial) {
  // AtRatio compares only the ratio, so a changed curve or font reaches its picture only through
  // this reset.
  deviceCurrent_ = false;
  // Emptied before the early return, or AtRatio would get the legend of cleared curves.
  legend_ = {};
  if (kept.Empty() && !partial) {
    image_ = live;
    return;
  }
  Picture picture = Compose(live, liveCurve, kept.Curves(), font, kept.FirstColour(), partial);
  image_ = std::move(picture.image);
  legend_ = std::move(picture.legend);
}

const QImage& ShownPicture::AtRatio(qreal ratio, View kind, const QFont& font, bool framed,
                                    const PlottedCurve& liveCurve, const KeptCurves& kept,
                                    const PlottedCurve* partial) {
  if (ratio == 1) return image_;
  // One ratio is held: asking for 1.5, 2, then 1.5 draws three times.
  if (deviceCurrent_ && deviceRatio_ == ratio) return device_;
  device_ = ComposeAtRatio(kind, font, framed, liveCurve, kept.Curves(), legend_, ratio,
                           kept.FirstColour(), partial);
  deviceRatio_ = ratio;
  deviceCurrent_ = true;
  return device_;
}

}  // namespace plots
