/*
 * Loads the settings from the secure store into members and writes later changes back. load()
 * reads all keys at once, fills the look, the device settings and the accounts in that order, and
 * emits changed() once at the end. A setter assigns its member first and then passes the text form
 * to set(), which can emit changed() and hands a write or a removal to the writer. A missing key
 * stands for the default, so the defaults given when loading and when storing have to agree.
 */
#include "state/preferences.h"

#include "api/logging.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The chat-background choice that stands for the user's own picture; the bytes are in a file, not
// in the store.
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
    // Qt answers AnyLanguage for a code it does not know, so an unreadable setting counts as no
    // choice.
    const QLocale::Language language = QLocale::codeToLanguage(*code);
    if (language == QLocale::AnyLanguage)
        return std::nullopt;
    return QLocale(language);
}

} // namespace

QString Preferences::decimal(double value, int decimals)
{
    // The 'f' format gives a point and no exponent in any system language: 0.85 with 2 decimals is
    // "0.85".
    return QString::number(value, 'f', decimals);
}

bool Preferences::isNear(double value, double target, double distance)
{
    // The slack keeps a boundary such as 0.99 against 1.0 within 0.01 despite binary rounding.
    return std::abs(value - target) <= distance + 1e-9;
}

// The pointer is copied into m_store and then moved into m_writer. Members are initialized in the
// order the class declares them, so m_store has to be declared before m_writer or it would receive
// an emptied pointer.
Preferences::Preferences(std::shared_ptr<SecureStore> store, QString supportFolder,
                         QObject *parent)
    : QObject(parent), m_store(store), m_writer(std::move(store)),
      m_supportFolder(std::move(supportFolder))
{
    connect(&m_writer, &StoreWriter::failed, this, &Preferences::notKept);
}

QCoro::Task<> Preferences::load()
{
    QPointer self(this);
    StoredValues stored;
    // A failed read is logged and leaves `stored` empty, so the filling below gives the settings
    // their defaults and changed() still goes out.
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
    // fillLook() has to run first, as it sets the choice tested here; the picture file is read
    // only when that choice needs it.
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
    m_locale = localeOf(stored.text("locale"));
    m_theme = named<ThemeMode>(stored.text("theme").value_or(QString()))
                  .value_or(ThemeMode::System);
    const QString tint = stored.text("tint").value_or(QString());
    // A tint counts only together with its own mode, so the theme must be read first: "coral"
    // stays with a dark theme and is dropped with a light one. An unknown tint has no mode and is
    // dropped too.
    m_tint = tintMode(tint) == m_theme ? tint : QString();
    m_alerts = stored.flag("alerts", true);
    m_askRating = stored.flag("askRating", true);
    m_offerPopup = stored.flag("offerPopup", true);
    m_dense = stored.flag("dense", false);
    // After the name come the default, the low end and the high end; the range is the one
    // setTextScale() clamps to.
    m_textScale = stored.number("textScale", 1.0, 0.85, 1.3);
    m_reduceMotion = stored.flag("reduceMotion", false);
    m_chatBackground = stored.text("chatBackground").value_or(QString());
    m_chatDim = stored.number("chatDim", 0.4, 0.0, 0.9);
    m_chatBlur = stored.flag("chatBlur", true);
}

void Preferences::fillDevice(const StoredValues &stored)
{
    // There are three outcomes: no value for a fresh installation, an empty text for an older one,
    // and otherwise the version last seen.
    m_seenVersion = stored.text("seenVersion");
    // Without the key, a stored session means an installation from before the notes were tracked.
    if (!m_seenVersion && stored.text("session"))
        m_seenVersion = QString();
    m_microphone = stored.text("microphone");
    m_speaker = stored.text("speaker");
    // The older key counts only when "denoise" names no mode: "off" here with "standard" there
    // gives Standard, and "off" alone gives Off.
    const bool legacyOff = stored.text("noise") == QStringLiteral("off");
    m_denoise = named<DenoiseMode>(stored.text("denoise").value_or(QString()))
                    .value_or(legacyOff ? DenoiseMode::Off : DenoiseMode::Smart);
    m_sensitivityAuto = stored.flag("sensitivityAuto", true);
    m_sensitivity = stored.number("sensitivity", -50.0, -100.0, 0.0);
    m_echo = stored.flag("echo", true);
    m_gain = stored.flag("gain", true);
    m_pushToTalk = stored.flag("ptt", false);
    m_micOn = stored.flag("micOn", false);
    m_deafened = stored.flag("deafened", false);
    for (const VoiceKey action : kVoiceKeys) {
        std::optional<Hotkey> hotkey = Hotkey::decode(stored.text("key." + nameOf(action)));
        // Only the talk key has an older form, a plain number. `ok` tells a real 0 from text that
        // is not a number, for which toLongLong() also returns 0.
        if (!hotkey && action == VoiceKey::Talk) {
            bool ok = false;
            const qint64 logical = stored.text("talkKey").value_or(QString()).toLongLong(&ok);
            hotkey = Hotkey::ofLogical(ok ? std::optional(logical) : std::nullopt);
        }
        if (hotkey)
            m_voiceKeys.insert(action, *hotkey);
    }
    m_keysEverywhere = stored.flag("keysEverywhere", true);
    m_sounds = stored.names("sounds");
    m_hearSounds = stored.flag("hearSounds", true);
    m_soundsVolume = stored.number("soundsVolume", 0.6, 0.0, 1.0);
    m_soundsMuted = stored.names("soundsMuted");
    m_hiddenGames = StoredValues::textsOf(stored.json("hiddenGames"));
    m_hiddenGames.removeDuplicates();
    const JsonValue choices = stored.json("gameChoices");
    if (choices.isObject()) {
        // Entries of another type are skipped one by one, so a single bad entry does not cost the
        // rest of the map.
        choices.forEachField([this](std::string_view executable, const JsonValue &game) {
            if (game.isText())
                m_gameChoices.insert(textOf(executable), game.text());
        });
    }
    const JsonValue volumes = stored.json("volumes");
    if (volumes.isObject()) {
        volumes.forEachField([this](std::string_view account, const JsonValue &volume) {
            if (volume.isNumber())
                m_volumes.insert(textOf(account), volume.real());
        });
    }
}

void Preferences::fillAccounts(const StoredValues &stored)
{
    // Account keys are this prefix followed by the account; a key that is the bare prefix names no
    // account and is passed over.
    const QString prefix = StoredValues::kPrefix + StoredValues::kAccountPrefix;
    for (auto it = stored.all().cbegin(); it != stored.all().cend(); ++it) {
        if (!it.key().startsWith(prefix) || it.key().size() == prefix.size())
            continue;
        // An object that does not read leaves the account with an empty one.
        const JsonValue object = StoredValues::parsed(it.value());
        // fromJson() throws on anything but an object, so the test comes first, and nothing is
        // inserted for a value that fails it.
        if (object.isObject())
            m_accounts.insert(it.key().mid(prefix.size()), AccountObject::fromJson(object));
    }
}

// Listeners run before the write is handed over and read the members, so a setter must assign its
// member before calling this. No value means the key is removed.
void Preferences::set(const QString &name, const std::optional<QString> &value, bool notify)
{
    if (notify)
        Q_EMIT changed();
    if (value)
        m_writer.write(StoredValues::kPrefix + name, *value);
    else
        m_writer.remove(StoredValues::kPrefix + name);
}

// With a default of false, turning the flag on stores "on" and turning it off again removes the
// key.
void Preferences::setFlag(const QString &name, bool on, bool byDefault, bool notify)
{
    // Only a value other than the default is stored, so a fresh installation has no keys.
    if (on == byDefault)
        set(name, std::nullopt, notify);
    else
        set(name, on ? QStringLiteral("on") : QStringLiteral("off"), notify);
}

// The names are joined by commas, so a name must not contain one: "a" and "b" are stored as "a,b".
// An empty list removes the key.
void Preferences::setNames(const QString &name, const QStringList &names)
{
    set(name, names.isEmpty() ? std::nullopt : std::optional(names.join(u',')));
}

// The caller says whether the document is empty; its content is not examined here.
void Preferences::setJson(const QString &name, const QJsonDocument &document, bool empty)
{
    set(name, empty ? std::nullopt
                    : std::optional(QString::fromUtf8(document.toJson(QJsonDocument::Compact))));
}

QString Preferences::look() const
{
    // An empty tint has no mode and cannot match. With "coral" held and the theme set to Light,
    // the answer is "light".
    return tintMode(m_tint) == m_theme ? m_tint : nameOf(m_theme);
}

void Preferences::setLook(const QString &name)
{
    // The name may be a tint or a theme: "coral" stores that tint with the theme "dark", "light"
    // removes the tint, and an unknown name ends as System.
    const std::optional<ThemeMode> mode = tintMode(name);
    m_tint = mode ? name : QString();
    set("tint", mode ? std::optional(name) : std::nullopt, false);
    // Called last, so the one changed() comes when the tint and the theme already fit each other.
    setTheme(mode ? *mode : named<ThemeMode>(name).value_or(ThemeMode::System));
}

void Preferences::setTheme(ThemeMode mode)
{
    // The tint is left as it is; look() passes over it while it belongs to another mode.
    m_theme = mode;
    set("theme", nameOf(mode));
}

void Preferences::setLocale(const std::optional<QLocale> &locale)
{
    // Only the language is stored, so a territory in `locale` lasts for this run and is not
    // restored by load().
    m_locale = locale;
    set("locale",
        locale ? std::optional(QLocale::languageToCode(locale->language())) : std::nullopt);
}

void Preferences::setAlerts(bool on)
{
    m_alerts = on;
    // The last argument must equal the default in fillLook(). Were it false here, switching alerts
    // off would remove the key and the next load would turn them on again.
    setFlag("alerts", on, true);
}

void Preferences::setAskRating(bool on)
{
    m_askRating = on;
    setFlag("askRating", on, true);
}

void Preferences::setOfferPopup(bool on)
{
    m_offerPopup = on;
    setFlag("offerPopup", on, true);
}

void Preferences::setDense(bool on)
{
    m_dense = on;
    setFlag("dense", on, false);
}

void Preferences::setReduceMotion(bool on)
{
    m_reduceMotion = on;
    setFlag("reduceMotion", on, false);
}

void Preferences::setChatBlur(bool on)
{
    m_chatBlur = on;
    setFlag("chatBlur", on, true);
}

void Preferences::setKeysEverywhere(bool on)
{
    m_keysEverywhere = on;
    setFlag("keysEverywhere", on, true);
}

void Preferences::setHearSounds(bool on)
{
    m_hearSounds = on;
    setFlag("hearSounds", on, true);
}

void Preferences::setTextScale(double scale)
{
    // A scale of 2.0 is held as 1.3 and stored as "1.30". One of 0.995 is held as it is but
    // removes the key, so the next load gives 1.0.
    m_textScale = std::clamp(scale, 0.85, 1.3);
    set("textScale", isNear(m_textScale, 1.0, 0.01) ? std::nullopt
                                                   : std::optional(decimal(m_textScale, 2)));
}

void Preferences::setChatBackground(const QString &name)
{
    m_chatBackground = name;
    set("chatBackground", name.isEmpty() ? std::nullopt : std::optional(name));
}

void Preferences::setChatDim(double dim)
{
    // The slider keeps it within range; loading clamps.
    m_chatDim = dim;
    set("chatDim", decimal(dim, 2));
}

QCoro::Task<> Preferences::setOwnBackground(QByteArray bytes)
{
    // The picture is written before anything changes here, so if writing throws, the earlier
    // picture and choice stay in use.
    QPointer self(this);
    co_await writeOwnPicture(bytes, m_supportFolder);
    if (!self)
        co_return;
    m_ownBackground = bytes;
    setChatBackground(kOwn);
}

void Preferences::setSeenVersion(const QString &version)
{
    // Stored without a signal, so recording the version does not make listeners refresh.
    m_seenVersion = version;
    set("seenVersion", version, false);
}

void Preferences::setMicrophone(const std::optional<QString> &id)
{
    m_microphone = id;
    set("microphone", id);
}

void Preferences::setSpeaker(const std::optional<QString> &id)
{
    m_speaker = id;
    set("speaker", id);
}
