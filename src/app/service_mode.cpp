#include "app/service_mode.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace wl::app {

ServiceMode::ServiceMode(BroadcastView& view, ServiceSettings settings, Reseed reseed, NextRandom next)
    : view_(view), settings_(std::move(settings)), reseed_(std::move(reseed)), next_(std::move(next)) {}

namespace {

std::string Upper(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

}  // namespace

// The phrase is compared in upper case on both sides, so a configured phrase
// with lower-case letters can still be typed; the codes stay case-sensitive.
bool ServiceMode::AccessGranted() const {
  if (Upper(view_.Text(EditBox::Ip)) != Upper(settings_.Phrase())) {
    return false;
  }
  const std::string code = view_.Text(EditBox::Mask);
  const auto& codes = settings_.Codes();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool ServiceMode::TryEnter() {
  if (!AccessGranted()) {
    return false;
  }
  view_.SetImageHeight(kServiceImageHeight);
  view_.SetWindowOuterHeight(kServiceWindowHeight);
  view_.SetMacRowReachable(true);
  view_.SetText(EditBox::Ip, "");
  view_.SetText(EditBox::Mask, "");
  return true;
}

void ServiceMode::Leave() {
  view_.SetImageHeight(kNormalImageHeight);
  view_.RestoreStartSize();
  view_.SetMacRowReachable(false);
}

std::string ServiceMode::RandomMacText(const NextRandom& next) {
  std::string text = "0 1";
  for (int part = 0; part < 4; ++part) {
    // nearbyint rounds halves to the even neighbour.
    const auto scaled = static_cast<long>(std::nearbyint(static_cast<double>(next()) * 100000.0));
    char hex[8];
    std::snprintf(hex, sizeof hex, " %02lX", ((scaled % 248) + 248) % 248);
    text += hex;
  }
  return text;
}

void ServiceMode::RandomMacStep() {
  reseed_();
  if (view_.RandomChecked()) {
    view_.SetText(EditBox::Mac, RandomMacText(next_));
  }
}

}  // namespace wl::app
