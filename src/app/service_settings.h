#pragma once
#include <string>
#include <vector>

namespace wl::app {

// The access phrase and codes of the service mode. Read from the user's
// configuration file (INI under the XDG config directory, "Wirelark/Wirelark.ini"),
// with the built-in values when the file or a key is missing.
class ServiceSettings {
 public:
  static constexpr const char* kPhraseKey = "ServiceAccessPhrase";
  static constexpr const char* kCodesKey = "ServiceAccessCodes";

  ServiceSettings();  // the built-in values
  ServiceSettings(std::string phrase, std::vector<std::string> codes);
  static ServiceSettings Load();

  const std::string& Phrase() const { return phrase_; }
  const std::vector<std::string>& Codes() const { return codes_; }

 private:
  std::string phrase_;
  std::vector<std::string> codes_;
};

}  // namespace wl::app
