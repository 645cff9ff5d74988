// The user's persisted settings: the device-wide ones, and per account one small object of
// personal lists. Everything lives in the secure store under keys that begin with "tarvolin.";
// an absent key means the default. Setters change memory at once, notify through changed()
// (unless said otherwise, and only when the value changed) and then write without waiting; the
// writes reach the store in order.
#pragma once

#include "api/json_value.h"
#include "state/preferences/account_object.h"
#include "state/preferences/backdrop.h"
#include "state/preferences/denoise.h"
#include "state/preferences/device_settings.h"
#include "platform/secure_store.h"
#include "state/sounds/sounds.h"
#include "state/preferences/store_writer.h"
#include "state/preferences/stored_values.h"
#include "state/keys/voice_keys.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

namespace tarvolin {

// One saved message of an account: channel id, message id and when it was saved.
struct Saved
{
    QString c;
    QString m;
    QDateTime at;
};

class Preferences : public QObject
{
    Q_OBJECT

public:
    // `supportFolder` holds the own chat-background picture.
    explicit Preferences(std::shared_ptr<SecureStore> store,
                         QString supportFolder = applicationSupportFolder(),
                         QObject *parent = nullptr);

    // Reads the whole store once and fills every setting; notifies once at the end, whatever
    // happened. A value that does not read keeps its default.
    QCoro::Task<> load();

    // Language and look.
    const std::optional<QLocale> &locale() const { return m_locale; }
    ThemeMode theme() const { return m_theme; }
    const QString &tint() const { return m_tint; }
    // The tint when it belongs to the theme mode, else the mode's name.
    QString look() const;
    void setLook(const QString &name);
    void setTheme(ThemeMode mode);
    void setLocale(const std::optional<QLocale> &locale);   // none follows the system

    // Switches.
    bool alerts() const { return m_alerts; }
    bool askRating() const { return m_askRating; }
    bool offerPopup() const { return m_offerPopup; }
    bool dense() const { return m_dense; }
    bool reduceMotion() const { return m_reduceMotion; }
    bool chatBlur() const { return m_chatBlur; }
    bool keysEverywhere() const { return m_keysEverywhere; }
    bool hearSounds() const { return m_hearSounds; }
    void setAlerts(bool on);
    void setAskRating(bool on);
    void setOfferPopup(bool on);
    void setDense(bool on);
    void setReduceMotion(bool on);
    void setChatBlur(bool on);
    void setKeysEverywhere(bool on);
    void setHearSounds(bool on);

    // Numbers and texts.
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    const QString &chatBackground() const { return m_chatBackground; }   // a name, "own" or empty
    void setChatBackground(const QString &name);
    double chatDim() const { return m_chatDim; }
    void setChatDim(double dim);
    const std::optional<QByteArray> &ownBackground() const { return m_ownBackground; }
    // Writes the picture file first; a failed write throws and changes nothing.
    QCoro::Task<> setOwnBackground(QByteArray bytes);
    // The version whose release notes were last offered: none on a fresh installation, empty on
    // one used before the notes were tracked.
    const std::optional<QString> &seenVersion() const { return m_seenVersion; }
    void setSeenVersion(const QString &version);   // does not notify
    const std::optional<QString> &microphone() const { return m_microphone; }
    const std::optional<QString> &speaker() const { return m_speaker; }
    void setMicrophone(const std::optional<QString> &id);   // none is the system device
    void setSpeaker(const std::optional<QString> &id);

    // Voice processing and push to talk.
    DenoiseMode denoise() const { return m_denoise; }
    bool echo() const { return m_echo; }
    bool gain() const { return m_gain; }
    struct Processing
    {
        std::optional<DenoiseMode> noise;
        std::optional<bool> echo;
        std::optional<bool> gain;
    };
    void setProcessing(const Processing &given);
    bool sensitivityAuto() const { return m_sensitivityAuto; }
    double sensitivity() const { return m_sensitivity; }   // decibels
    struct Sensitivity
    {
        std::optional<bool> automatic;
        std::optional<double> db;
    };
    void setSensitivity(const Sensitivity &given);
    bool pushToTalk() const { return m_pushToTalk; }
    // Binds `key` (when given) to talk first, without notifying.
    void setPushToTalk(bool on, const std::optional<Hotkey> &key = std::nullopt);
    bool micOn() const { return m_micOn; }
    bool deafened() const { return m_deafened; }
    void setVoiceButtons(bool micOn, bool deafened);   // does not notify

    // Voice hotkeys.
    const QMap<VoiceKey, Hotkey> &voiceKeys() const { return m_voiceKeys; }
    std::optional<Hotkey> talkKey() const;
    // Binds or (with none) unbinds `action`; another action bound to the same keys loses its
    // binding and is returned.
    std::optional<VoiceKey> setVoiceKey(VoiceKey action, const std::optional<Hotkey> &hotkey,
                                        bool notify = true);

    // Sounds and volumes.
    const QStringList &sounds() const { return m_sounds; }   // groups whose default is reversed
    bool soundsOn(SoundGroup group) const;
    void setSounds(SoundGroup group, bool on);
    double soundsVolume() const { return m_soundsVolume; }
    void setSoundsVolume(double volume);
    const QStringList &soundsMuted() const { return m_soundsMuted; }   // account ids
    void setSoundsMuted(const QString &accountId, bool muted);
    const QHash<QString, double> &volumes() const { return m_volumes; }
    double volumeOf(const QString &accountId) const;
    void setVolume(const QString &accountId, double volume);

    // Games.
    const QStringList &hiddenGames() const { return m_hiddenGames; }   // in the order hidden
    void setGameHidden(const QString &name, bool hidden);
    const QHash<QString, QString> &gameChoices() const { return m_gameChoices; }   // exe -> game id
    void setGameChoice(const QString &executable, const QString &gameId);

    // Per-account lists; the first argument is always the account id.
    QStringList recentEmoji(const QString &account) const;
    void usedEmoji(const QString &account, const QString &emoji);
    QStringList recentReactions(const QString &account) const;
    void reacted(const QString &account, const QString &emoji);
    QStringList recentSounds(const QString &account) const;
    void playedSound(const QString &account, const QString &soundId);
    QStringList favorites(const QString &account) const;
    void setFavorites(const QString &account, const QStringList &places);
    // The account's anonymous GIF customer id, made and stored (without notifying) on first use.
    QString gifCustomer(const QString &account);
    QList<Saved> saved(const QString &account) const;   // newest first
    bool isSaved(const QString &account, const QString &messageId) const;
    // Unsaves a saved message or saves a new one first; false, changing nothing, when 100 are
    // saved already.
    bool toggleSaved(const QString &account, const QString &channelId, const QString &messageId);
    void unsave(const QString &account, const QString &messageId);
    bool hidesMuted(const QString &account, const QString &guildId) const;
    void setHidesMuted(const QString &account, const QString &guildId, bool hide);
    // The stored drafts: channel id and the draft's JSON object, newest change first.
    QList<std::pair<QString, JsonValue>> drafts(const QString &account) const;
    // Stores the drafts (each a JSON object's text) in the given order, without notifying.
    void setDrafts(const QString &account, const QList<std::pair<QString, QByteArray>> &drafts);

Q_SIGNALS:
    void changed();
    // The secure store refused a write; the setting stays as set for this run.
    void notKept();

private:
    // Notifies first when asked, then writes `value` under the setting's key, or deletes the key
    // for none.
    void set(const QString &name, const std::optional<QString> &value, bool notify = true);
    // Each keeps `value` in `member`, notifies only when that changed it, and writes it.
    void setFlag(const FlagSetting &flag, bool &member, bool value);
    void setNumber(const NumberSetting &number, double &member, double value);
    void setText(const KeySetting &key, std::optional<QString> &member,
                 const std::optional<QString> &value);
    // Writes without keeping: for the setters that change several values at once.
    void writeFlag(const FlagSetting &flag, bool on, bool notify);
    void writeNumber(const NumberSetting &number, double value, bool notify);
    void setNames(const KeySetting &key, const QStringList &names, bool notify);
    void setJson(const KeySetting &key, const QJsonDocument &document, bool empty,
                 bool notify);
    // Replaces `member` with `value`; true when that changed it.
    template<typename T>
    static bool replace(T &member, const T &value)
    {
        if (member == value)
            return false;
        member = value;
        return true;
    }
    static QString decimal(double value, int decimals);
    static bool isNear(double value, double target, double distance);
    void fillLook(const StoredValues &stored);
    void fillDevice(const StoredValues &stored);
    void fillAccounts(const StoredValues &stored);

    JsonValue member(const QString &account, const QString &name) const;
    QStringList texts(const QString &account, const QString &name) const;
    void put(const QString &account, const QString &name, const JsonValue &value,
             bool notify = true);
    void putTexts(const QString &account, const QString &name, const QStringList &list);
    void putRecent(const QString &account, const QString &name, const QString &item, int limit);
    void putSaved(const QString &account, const QList<Saved> &list);

    std::shared_ptr<SecureStore> m_store;
    StoreWriter m_writer;
    QString m_supportFolder;

    std::optional<QLocale> m_locale;
    ThemeMode m_theme = setting::theme.byDefault;
    QString m_tint;
    bool m_alerts = setting::alerts.byDefault;
    bool m_askRating = setting::askRating.byDefault;
    bool m_offerPopup = setting::offerPopup.byDefault;
    bool m_dense = setting::dense.byDefault;
    double m_textScale = setting::textScale.byDefault;
    bool m_reduceMotion = setting::reduceMotion.byDefault;
    QString m_chatBackground;
    double m_chatDim = setting::chatDim.byDefault;
    bool m_chatBlur = setting::chatBlur.byDefault;
    std::optional<QByteArray> m_ownBackground;
    std::optional<QString> m_seenVersion;
    std::optional<QString> m_microphone;
    std::optional<QString> m_speaker;
    DenoiseMode m_denoise = setting::denoise.byDefault;
    bool m_sensitivityAuto = setting::sensitivityAuto.byDefault;
    double m_sensitivity = setting::sensitivity.byDefault;
    bool m_echo = setting::echo.byDefault;
    bool m_gain = setting::gain.byDefault;
    bool m_pushToTalk = setting::pushToTalk.byDefault;
    bool m_micOn = setting::micOn.byDefault;
    bool m_deafened = setting::deafened.byDefault;
    QMap<VoiceKey, Hotkey> m_voiceKeys;
    bool m_keysEverywhere = setting::keysEverywhere.byDefault;
    QStringList m_sounds;
    bool m_hearSounds = setting::hearSounds.byDefault;
    double m_soundsVolume = setting::soundsVolume.byDefault;
    QStringList m_soundsMuted;
    QStringList m_hiddenGames;
    QHash<QString, QString> m_gameChoices;
    QHash<QString, double> m_volumes;
    QHash<QString, AccountObject> m_accounts;
};

} // namespace tarvolin
