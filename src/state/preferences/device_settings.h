// The device-wide settings of the preferences, each one's name under "tarvolin." and its default
// declared once: loading, the setters and the tests all read them from here.
#pragma once

#include "state/named_enum.h"
#include "state/preferences/denoise.h"

namespace tarvolin {

enum class ThemeMode { System, Light, Dark };

template<>
struct EnumNames<ThemeMode>
{
    static constexpr std::array names{"system", "light", "dark"};
};

// A switch, stored only when it differs from its default: "on" or "off".
struct FlagSetting
{
    const char *name;
    bool byDefault;
};

// A decimal number, stored with `decimals` decimals; loading keeps it within low..high.
struct NumberSetting
{
    const char *name;
    double byDefault;
    double low;
    double high;
    int decimals;
};

// A member of a named enumeration, stored by the member's name.
template<typename E>
struct ChoiceSetting
{
    const char *name;
    E byDefault;
};

// A text, list or map whose default is the key's absence.
struct KeySetting
{
    const char *name;
};

namespace setting {

inline constexpr KeySetting locale{"locale"};
inline constexpr ChoiceSetting<ThemeMode> theme{"theme", ThemeMode::System};
inline constexpr KeySetting tint{"tint"};
inline constexpr FlagSetting alerts{"alerts", true};
inline constexpr FlagSetting askRating{"askRating", true};
inline constexpr FlagSetting offerPopup{"offerPopup", true};
inline constexpr FlagSetting dense{"dense", false};
inline constexpr NumberSetting textScale{"textScale", 1.0, 0.85, 1.3, 2};
inline constexpr FlagSetting reduceMotion{"reduceMotion", false};
inline constexpr KeySetting chatBackground{"chatBackground"};
inline constexpr NumberSetting chatDim{"chatDim", 0.4, 0.0, 0.9, 2};
inline constexpr FlagSetting chatBlur{"chatBlur", true};
inline constexpr KeySetting seenVersion{"seenVersion"};
inline constexpr KeySetting microphone{"microphone"};
inline constexpr KeySetting speaker{"speaker"};
inline constexpr ChoiceSetting<DenoiseMode> denoise{"denoise", DenoiseMode::Smart};
inline constexpr FlagSetting sensitivityAuto{"sensitivityAuto", true};
inline constexpr NumberSetting sensitivity{"sensitivity", -50.0, -100.0, 0.0, 1};
inline constexpr FlagSetting echo{"echo", true};
inline constexpr FlagSetting gain{"gain", true};
inline constexpr FlagSetting pushToTalk{"ptt", false};
inline constexpr FlagSetting micOn{"micOn", false};
inline constexpr FlagSetting deafened{"deafened", false};
// One key per voice action: this followed by the action's name, "key.talk", "key.mute", ...
inline constexpr KeySetting voiceKeyPrefix{"key."};
inline constexpr FlagSetting keysEverywhere{"keysEverywhere", true};
inline constexpr KeySetting sounds{"sounds"};
inline constexpr FlagSetting hearSounds{"hearSounds", true};
inline constexpr NumberSetting soundsVolume{"soundsVolume", 0.6, 0.0, 1.0, 2};
inline constexpr KeySetting soundsMuted{"soundsMuted"};
inline constexpr KeySetting hiddenGames{"hiddenGames"};
inline constexpr KeySetting gameChoices{"gameChoices"};
inline constexpr KeySetting volumes{"volumes"};

// Older forms, read but never written (binding the talk key deletes `talkKey`), and the session's
// token, whose presence tells an installation used before the release notes were tracked.
inline constexpr KeySetting legacyNoise{"noise"};
inline constexpr KeySetting legacyTalkKey{"talkKey"};
inline constexpr KeySetting session{"session"};

} // namespace setting

} // namespace tarvolin
