/*
 * Checks which sentence a Windows microphone consent answer leads to, in English and then in
 * Russian. Each table row is read in both languages within one test, and the language is put back
 * afterwards.
 */
#include "ui/voice_settings/windows_mic_text.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"

#include "support/named_cases.h"

namespace tarvolin {

namespace {

struct ConsentCase
{
    const char *name;
    // Three parts split by slashes, in the order machine, user, desktop apps; nullopt when there
    // is no answer.
    std::optional<QString> consent;
    const char16_t *english;
    const char16_t *russian;
};

// The rules go in order: "Deny/Allow/Deny" denies the first and the last part, and the machine's
// sentence wins. Parts are compared with their case, and there must be three. Whatever fits no
// rule gets the general sentence, including a denial by the user alone.
const ConsentCase kConsents[] = {
    {"machine_denied", "Deny/Allow/Deny", u"Turn on “Microphone access” in Windows Settings.",
     u"В параметрах Windows включите «Доступ к микрофону»."},
    {"desktop_apps_denied", "Allow/Allow/Deny", u"Turn on “Let desktop apps access your microphone” in Windows Settings.",
     u"В параметрах Windows включите «Разрешить классическим приложениям доступ к микрофону»."},
    {"all_allowed", "Allow/Allow/Allow",
     u"Windows microphone settings are enabled, but no audio is coming through. Check the selected microphone.",
     u"Доступ в параметрах Windows включён, но звук не поступает. Проверьте выбранный микрофон."},
    {"only_the_user_denied", "Allow/Deny/Allow",
     u"No audio received. Check the microphone and Windows privacy settings.",
     u"Не удалось получить звук с микрофона. Проверьте устройство и доступ в параметрах Windows."},
    {"case_counts", "deny/Allow/Allow", u"No audio received. Check the microphone and Windows privacy settings.",
     u"Не удалось получить звук с микрофона. Проверьте устройство и доступ в параметрах Windows."},
    {"two_parts", "Deny/Deny", u"No audio received. Check the microphone and Windows privacy settings.",
     u"Не удалось получить звук с микрофона. Проверьте устройство и доступ в параметрах Windows."},
    {"no_answer", std::nullopt, u"No audio received. Check the microphone and Windows privacy settings.",
     u"Не удалось получить звук с микрофона. Проверьте устройство и доступ в параметрах Windows."},
};

class WindowsMicTexts : public testing::TestWithParam<ConsentCase>
{
protected:
    // The language belongs to a shared instance. Without the reset, the next row would start in
    // Russian and fail its English check.
    void TearDown() override { ActiveLanguage::instance().setStoredLocale({}); }
};

TEST_P(WindowsMicTexts, FollowTheFirstRuleThatApplies)
{
    const ConsentCase &row = GetParam();
    EXPECT_EQ(windowsMicText(L10n::of(), row.consent), QString::fromUtf16(row.english));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(windowsMicText(L10n::of(), row.consent), QString::fromUtf16(row.russian));
}

INSTANTIATE_TEST_SUITE_P(VoiceSettings, WindowsMicTexts, testing::ValuesIn(kConsents), CaseName());

} // namespace

} // namespace tarvolin
