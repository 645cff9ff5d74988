// L10n: the interface texts of one language. Plain texts are English/Russian pairs written at the
// screen that shows them and chosen with pick(); the messages with parameters, plural forms or a
// selection are methods here, with one set of texts per language (L10nEn, L10nRu).
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

class L10n
{
public:
    L10n(const L10n &) = delete;
    L10n &operator=(const L10n &) = delete;

    // The texts of the language in force (see ActiveLanguage).
    static const L10n &of();

    // "en" or "ru": the locale of the plural rules and number formats of the messages.
    QString localeName() const { return m_texts.localeName.toString(); }
    bool isRussian() const { return m_texts.localeName == u"ru"; }

    // A screen's plain text: the Russian one of the pair in Russian, else the English one.
    QString pick(QStringView english, QStringView russian) const;

    QString message() const { return pick(u"Message", u"Написать"); }
    QString add() const { return pick(u"Add", u"Добавить"); }

    QString allGamesCount(int count, int common) const;
    QString draftFilesBody(int count) const;
    QString excludedValue(int count) const;
    QString findArrived(int count) const;
    QString findFound(int count) const;
    QString findShow(int count) const;
    QString forwardTo(int count) const;
    QString forwardedTo(int count) const;
    QString gameFriendsCount(int count) const;
    QString libraryCommonSub(int count) const;
    QString libraryGames(int count) const;
    QString libraryMissing(int count) const;
    QString linkDays(int days) const;
    QString liveViewers(int count) const;
    QString matchCount(int count) const;
    QString matchGamesValue(int count) const;
    QString mentionsCount(int count) const;
    QString offerNeed(const QString &game, int count) const;
    QString partnerCommon(int count) const;
    QString relMinutes(int count) const;
    QString relHours(int count) const;
    QString relDays(int count) const;
    QString relMonths(int count) const;
    QString relYears(int count) const;
    QString roleCount(int count) const;
    QString searchListNeed(int count) const;
    QString searchMissing(int count) const;
    QString searchPlayers(int count) const;
    QString searchStateNeed(int count) const;
    QString serverChannelsCount(int count) const;
    QString serverOnline(int count) const;
    QString serverRolesCount(int count) const;
    QString sessionRooms(int count) const;
    QString sharedFriendsCount(int count) const;
    QString sharedServersCount(int count) const;
    QString teamTaken(int count) const;
    QString wishesValuedHint(int count) const;

    // Selections by exact text; a value without its own text takes the general one.
    QString pickOwnersAll(const QString &count) const;
    QString pickOwnersSome(const QString &count) const;
    // `code` is an audit action code with every "." replaced by "_".
    QString auditAction(const QString &code) const;

    // How a language set writes its messages.
    // The texts of one form may hold {n} (the count), {m} (a second count) and {game}.
    struct PluralForms {
        const char16_t *zero = nullptr;
        const char16_t *one = nullptr;
        const char16_t *few = nullptr;
        const char16_t *many = nullptr;
        const char16_t *other = nullptr;
    };
    struct Choice {
        const char16_t *key;
        const char16_t *text;
    };
    // Texts chosen by an exact key, with {value} standing for the value itself.
    struct Selection {
        std::span<const Choice> choices;
        const char16_t *other;
    };
    struct Texts {
        QStringView localeName;
        PluralForms allGamesCount, draftFilesBody, excludedValue, findArrived, findFound, findShow,
            forwardTo, forwardedTo, gameFriendsCount, libraryCommonSub, libraryGames, libraryMissing,
            linkDays, liveViewers, matchCount, matchGamesValue, mentionsCount, offerNeed,
            partnerCommon, relMinutes, relHours, relDays, relMonths, relYears, roleCount,
            searchListNeed, searchMissing, searchPlayers, searchStateNeed, serverChannelsCount,
            serverOnline, serverRolesCount, sessionRooms, sharedFriendsCount, sharedServersCount,
            teamTaken, wishesValuedHint;
        Selection pickOwnersAll, pickOwnersSome, auditAction;
    };

protected:
    explicit L10n(const Texts &texts) : m_texts(texts) {}
    ~L10n() = default;

private:
    enum class Digits { Plain, Grouped };

    QString counted(const PluralForms &forms, int count, Digits digits = Digits::Plain,
                    const QString &second = {}) const;
    QString select(const Selection &selection, const QString &value) const;

    const Texts &m_texts;
};

// True exactly for English and Russian locales, whatever their country or script.
bool isSupportedLocale(const QLocale &locale);
// The texts of an English or Russian locale; any other locale throws std::invalid_argument.
const L10n &lookupL10n(const QLocale &locale);
// "en" or "ru" for a list of preferred locale names: the first English or Russian one decides,
// and English is taken when there is none.
QString resolveLanguage(const QStringList &preferred);
