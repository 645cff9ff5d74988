/*
 * Holds the settings in memory and mirrors them to the secure store, with names, defaults and
 * ranges taken from the setting constants. load() fills the members from one read of the whole
 * store: the look, then the device settings, then the accounts. A typical setter passes its new
 * value through replace(), whose result tells set() whether to emit changed(), and the text form
 * goes to the writer either way. An absent key reads as the default.
 */
#include "state/preferences/preferences.h"

#include "state/state_logging.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

// A value of the chat-background setting, not a file name: it sends load() to the picture file in
// the support folder.
const QString kOwn = QStringLiteral("own");

// The theme mode that a tint belongs to; none for a name that is not a tint.
std::optional<ThemeMode> tintMode(const QString &tint)
{
    if (tint == u"coralLight")
        return ThemeMode::Light;
    if (tint == u"coral" || tint == u"indigo")
        return ThemeMode::Dark;
    return std::nullopt;
}

QString textOf(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::optional<QLocale> localeOf(const std::optional<QString> &code)
{
    if (!code)
        return std::nullopt;
    // An unknown code yields AnyLanguage, which is treated like a missing setting instead of
    // becoming a locale of its own.
    const QLocale::Language language = QLocale::codeToLanguage(*code);
    if (language == QLocale::AnyLanguage)
        return std::nullopt;
    return QLocale(language);
}

} // namespace

QString Preferences::decimal(double value, int decimals)
{
    // The text does not depend on the system's language, so a number stored under one language
    // reads back under another.
    return QString::number(value, 'f', decimals);
}

bool Preferences::isNear(double value, double target, double distance)
{
    // The slack keeps a boundary such as 0.99 against 1.0 within 0.01 despite binary rounding.
    return std::abs(value - target) <= distance + 1e-9;
}

// `store` is used twice, copied for reading and moved for writing. The class must declare m_store
// ahead of m_writer, since declaration order, not the order written here, decides which runs
// first.
Preferences::Preferences(std::shared_ptr<SecureStore> store, QString supportFolder,
                         QObject *parent)
    : QObject(parent), m_store(store), m_writer(std::move(store)),
      m_supportFolder(std::move(supportFolder))
{
    connect(&m_writer, &StoreWriter::failed, this, &Preferences::notKept);
}

QCoro::Task<> Preferences::load()
{
    // Taken before the first wait, as the object may be destroyed during either of the two; each
    // wait is followed by a test before members are used.
    QPointer self(this);
    StoredValues stored;
    // The settings fall back to their defaults when the store cannot be read; the load still
    // finishes and signals.
    try {
        stored = StoredValues(co_await m_store->readAll());
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "reading the settings failed:" << error.what();
    } catch (...) {
        qCWarning(lcStore).noquote() << "reading the settings failed with an unknown error";
    }
    if (!self)
        co_return;
    fillLook(stored);
    // Needs the choice that fillLook() has just set, and ends before changed(), so listeners find
    // the picture and the choice together.
    if (m_chatBackground == kOwn) {
        m_ownBackground = co_await readOwnPicture(m_supportFolder);
        if (!self)
            co_return;
        if (!m_ownBackground)
            m_chatBackground.clear();   // for this run; the stored choice stays
    }
    fillDevice(stored);
    fillAccounts(stored);
    Q_EMIT changed();
}

void Preferences::fillLook(const StoredValues &stored)
{
    m_locale = localeOf(stored.text(setting::locale.name));
    // A missing or unknown name gives the default, here System.
    m_theme = named<ThemeMode>(stored.text(setting::theme.name).value_or(QString()))
                  .value_or(setting::theme.byDefault);
    const QString tint = stored.text(setting::tint.name).value_or(QString());
    // Compared with the theme just read: "indigo" beside "dark" is kept, "indigo" beside "system"
    // is dropped, because the tint's own mode is Dark.
    m_tint = tintMode(tint) == m_theme ? tint : QString();
    m_alerts = stored.flag(setting::alerts);
    m_askRating = stored.flag(setting::askRating);
    m_offerPopup = stored.flag(setting::offerPopup);
    m_dense = stored.flag(setting::dense);
    m_textScale = stored.number(setting::textScale);
    m_reduceMotion = stored.flag(setting::reduceMotion);
    m_chatBackground = stored.text(setting::chatBackground.name).value_or(QString());
    m_chatDim = stored.number(setting::chatDim);
    m_chatBlur = stored.flag(setting::chatBlur);
}

void Preferences::fillDevice(const StoredValues &stored)
{
    // No value and an empty value differ: the first is a fresh installation, the second one that
    // was in use before versions were recorded.
    m_seenVersion = stored.text(setting::seenVersion.name);
    // Without the key, a stored session means an installation from before the notes were tracked.
    if (!m_seenVersion && stored.text(setting::session.name))
        m_seenVersion = QString();
    m_microphone = stored.text(setting::microphone.name);
    m_speaker = stored.text(setting::speaker.name);
    const bool legacyOff = stored.text(setting::legacyNoise.name) == QStringLiteral("off");
    // A valid mode under the current key wins; the older key decides only between Off and the
    // default when there is none.
    m_denoise = named<DenoiseMode>(stored.text(setting::denoise.name).value_or(QString()))
                    .value_or(legacyOff ? DenoiseMode::Off : setting::denoise.byDefault);
    m_sensitivityAuto = stored.flag(setting::sensitivityAuto);
    m_sensitivity = stored.number(setting::sensitivity);
    m_echo = stored.flag(setting::echo);
    m_gain = stored.flag(setting::gain);
    m_pushToTalk = stored.flag(setting::pushToTalk);
    m_micOn = stored.flag(setting::micOn);
    m_deafened = stored.flag(setting::deafened);
    for (const VoiceKey action : kVoiceKeys) {
        // The key is built per action, for example "key." and "talk" to "key.talk".
        const QString key = setting::voiceKeyPrefix.name + nameOf(action);
        std::optional<Hotkey> hotkey = Hotkey::decode(stored.text(key));
        // An older talk key is accepted when the new form is absent or does not decode. Text that
        // is not a number is passed on as no key, not as key 0.
        if (!hotkey && action == VoiceKey::Talk) {
            bool ok = false;
            const qint64 logical =
                stored.text(setting::legacyTalkKey.name).value_or(QString()).toLongLong(&ok);
            hotkey = Hotkey::ofLogical(ok ? std::optional(logical) : std::nullopt);
        }
        // An action without a hotkey gets no entry in the map.
        if (hotkey)
            m_voiceKeys.insert(action, *hotkey);
    }
    m_keysEverywhere = stored.flag(setting::keysEverywhere);
    m_sounds = stored.names(setting::sounds.name);
    m_hearSounds = stored.flag(setting::hearSounds);
    m_soundsVolume = stored.number(setting::soundsVolume);
    m_soundsMuted = stored.names(setting::soundsMuted.name);
    m_hiddenGames = StoredValues::textsOf(stored.json(setting::hiddenGames.name));
    // Each game is held once, even when the stored list repeats it.
    m_hiddenGames.removeDuplicates();
    const JsonValue choices = stored.json(setting::gameChoices.name);
    if (choices.isObject()) {
        choices.forEachField([this](std::string_view executable, const JsonValue &game) {
            // An entry whose value is not text is left out and the others are still read.
            if (game.isText())
                m_gameChoices.insert(textOf(executable), game.text());
        });
    }
    const JsonValue volumes = stored.json(setting::volumes.name);
    if (volumes.isObject()) {
        volumes.forEachField([this](std::string_view account, const JsonValue &volume) {
            if (volume.isNumber())
                m_volumes.insert(textOf(account), volume.real());
        });
    }
}

void Preferences::fillAccounts(const StoredValues &stored)
{
    // What follows the prefix is the account's key in m_accounts, so a stored key with nothing
    // after the prefix is skipped.
    const QString prefix = StoredValues::kPrefix + StoredValues::kAccountPrefix;
    for (auto it = stored.all().cbegin(); it != stored.all().cend(); ++it) {
        if (!it.key().startsWith(prefix) || it.key().size() == prefix.size())
            continue;
        // An object that does not read leaves the account with an empty one.
        const JsonValue object = StoredValues::parsed(it.value());
        // Guards fromJson(), which throws for a non-object; without it one damaged account would
        // end the whole load.
        if (object.isObject())
            m_accounts.insert(it.key().mid(prefix.size()), AccountObject::fromJson(object));
    }
}

// The signal goes out before the writer is called, and listeners read the members, so these have
// to be up to date on entry. The write or removal happens even when `notify` is false.
void Preferences::set(const QString &name, const std::optional<QString> &value, bool notify)
{
    if (notify)
        Q_EMIT changed();
    if (value)
        m_writer.write(StoredValues::kPrefix + name, *value);
    else
        m_writer.remove(StoredValues::kPrefix + name);
}

void Preferences::setFlag(const FlagSetting &flag, bool &member, bool value)
{
    // The local name hides the changed() signal inside this method; the result travels on as
    // `notify`, and set() does the emitting.
    const bool changed = replace(member, value);
    writeFlag(flag, value, changed);
}

void Preferences::setNumber(const NumberSetting &number, double &member, double value)
{
    // The member holds the exact value and the store a rounded one: a dim of 0.456 is used as such
    // now and comes back as 0.46 after a restart.
    const bool changed = replace(member, value);
    writeNumber(number, value, changed);
}

void Preferences::setText(const KeySetting &key, std::optional<QString> &member,
                          const std::optional<QString> &value)
{
    // An absent value is a value like any other here: going from an id to none is a change and
    // removes the key.
    const bool changed = replace(member, value);
    set(key.name, value, changed);
}

// For a flag that is on by default, "off" is the text that gets stored; for one that is off by
// default, it is "on".
void Preferences::writeFlag(const FlagSetting &flag, bool on, bool notify)
{
    // Only a value other than the default is stored, so a fresh installation has no keys.
    if (on == flag.byDefault)
        set(flag.name, std::nullopt, notify);
    else
        set(flag.name, on ? QStringLiteral("on") : QStringLiteral("off"), notify);
}

// Stores the number even when it equals the default; a setter that wants the key gone then has to
// remove it itself, as setTextScale() does.
void Preferences::writeNumber(const NumberSetting &number, double value, bool notify)
{
    set(number.name, decimal(value, number.decimals), notify);
}

// Names must be free of commas, which separate them in the stored text. An empty list is stored as
// no key.
void Preferences::setNames(const KeySetting &key, const QStringList &names, bool notify)
{
    set(key.name, names.isEmpty() ? std::nullopt : std::optional(names.join(u',')), notify);
}

// `empty` comes from the caller and decides alone between removing the key and storing the compact
// text.
void Preferences::setJson(const KeySetting &key, const QJsonDocument &document, bool empty,
                          bool notify)
{
    set(key.name,
        empty ? std::nullopt
              : std::optional(QString::fromUtf8(document.toJson(QJsonDocument::Compact))),
        notify);
}

QString Preferences::look() const
{
    // The tint's name is given only while its mode is the current theme; after setTheme() has
    // moved to another mode, the theme's name is given although the tint is still held.
    return tintMode(m_tint) == m_theme ? m_tint : nameOf(m_theme);
}

void Preferences::setLook(const QString &name)
{
    // One name covers both settings: "coralLight" stores itself as the tint and "light" as the
    // theme, while "dark" is no tint and so removes the stored one. A name that is neither gives
    // the default theme.
    const std::optional<ThemeMode> mode = tintMode(name);
    m_tint = mode ? name : QString();
    set(setting::tint.name, mode ? std::optional(name) : std::nullopt, false);
    setTheme(mode ? *mode : named<ThemeMode>(name).value_or(setting::theme.byDefault));
}

void Preferences::setTheme(ThemeMode mode)
{
    // The theme's name is stored even when it is the default, unlike a flag.
    const bool changed = replace(m_theme, mode);
    set(setting::theme.name, nameOf(mode), changed);
}

void Preferences::setLocale(const std::optional<QLocale> &locale)
{
    // The whole locale is compared and held, but only its language code is stored, so a difference
    // in territory alone signals now and is gone after a restart.
    const bool changed = replace(m_locale, locale);
    set(setting::locale.name,
        locale ? std::optional(QLocale::languageToCode(locale->language())) : std::nullopt,
        changed);
}

void Preferences::setAlerts(bool on)
{
    // The constant brings the key and the default together, so storing here and loading in
    // fillLook() cannot disagree about what a missing key means.
    setFlag(setting::alerts, m_alerts, on);
}

void Preferences::setAskRating(bool on)
{
    setFlag(setting::askRating, m_askRating, on);
}

void Preferences::setOfferPopup(bool on)
{
    setFlag(setting::offerPopup, m_offerPopup, on);
}

void Preferences::setDense(bool on)
{
    setFlag(setting::dense, m_dense, on);
}

void Preferences::setReduceMotion(bool on)
{
    setFlag(setting::reduceMotion, m_reduceMotion, on);
}

void Preferences::setChatBlur(bool on)
{
    setFlag(setting::chatBlur, m_chatBlur, on);
}

void Preferences::setKeysEverywhere(bool on)
{
    setFlag(setting::keysEverywhere, m_keysEverywhere, on);
}

void Preferences::setHearSounds(bool on)
{
    setFlag(setting::hearSounds, m_hearSounds, on);
}

void Preferences::setTextScale(double scale)
{
    // Clamped before comparing: a request for 1.5 while 1.3 is held is no change and sends no
    // signal.
    const double kept = std::clamp(scale, setting::textScale.low, setting::textScale.high);
    const bool changed = replace(m_textScale, kept);
    // A scale this close to the default removes the key: 0.99 is used for this run, and the next
    // load starts at 1.0.
    if (isNear(kept, setting::textScale.byDefault, 0.01))
        set(setting::textScale.name, std::nullopt, changed);
    else
        writeNumber(setting::textScale, kept, changed);
}

void Preferences::setChatBackground(const QString &name)
{
    // An empty name means no background and removes the key; the bytes in m_ownBackground are not
    // touched.
    const bool changed = replace(m_chatBackground, name);
    set(setting::chatBackground.name, name.isEmpty() ? std::nullopt : std::optional(name),
        changed);
}

void Preferences::setChatDim(double dim)
{
    // The slider keeps it within range; loading clamps.
    setNumber(setting::chatDim, m_chatDim, dim);
}

QCoro::Task<> Preferences::setOwnBackground(QByteArray bytes)
{
    QPointer self(this);
    // Comes before any member changes: when it throws, the choice, the held bytes and the stored
    // setting remain as they were.
    co_await writeOwnPicture(bytes, m_supportFolder);
    if (!self)
        co_return;
    // A new picture under the same choice is a change too.
    const bool newPicture = replace(m_ownBackground, std::optional(bytes));
    // Both replacements run as statements of their own. Inside the || below, a new picture would
    // skip the second one and leave the choice unset.
    const bool newChoice = replace(m_chatBackground, kOwn);
    set(setting::chatBackground.name, kOwn, newPicture || newChoice);
}

void Preferences::setSeenVersion(const QString &version)
{
    // Stored silently, since the last argument of set() is false; whoever shows this value gets no
    // changed() for it.
    m_seenVersion = version;
    set(setting::seenVersion.name, version, false);
}

void Preferences::setMicrophone(const std::optional<QString> &id)
{
    // Passing no id forgets the device by removing its key, and the next load then finds none.
    setText(setting::microphone, m_microphone, id);
}

void Preferences::setSpeaker(const std::optional<QString> &id)
{
    setText(setting::speaker, m_speaker, id);
}

} // namespace tarvolin
