#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/property_bag.h"

namespace wl::controls::testing {

// A property bag that records every read and write in order. It stores what
// differs from the default, under the key in lower case, and reads keys
// without regard to case.
class RecordingPropertyBag final : public ui::PropertyBag {
 public:
  struct Write {
    std::string key;
    ui::PropertyValue value;
    ui::PropertyValue defaultValue;
  };

  ui::PropertyValue ReadProperty(std::string_view key, const ui::PropertyValue& defaultValue) const override;
  void WriteProperty(std::string_view key, const ui::PropertyValue& value,
                     const ui::PropertyValue& defaultValue) override;

  // Stores a value as a host would have kept it.
  void Store(std::string_view key, ui::PropertyValue value);
  // The stored value of a key, nullptr when absent.
  const ui::PropertyValue* Stored(std::string_view key) const;
  // Keys in the order they were stored.
  std::vector<std::string> StoredKeys() const;

  const std::vector<std::string>& Reads() const { return reads_; }
  const std::vector<Write>& Writes() const { return writes_; }

 private:
  std::vector<std::pair<std::string, ui::PropertyValue>> entries_;
  mutable std::vector<std::string> reads_;
  std::vector<Write> writes_;
};

}  // namespace wl::controls::testing
