/*
 * Supplies the language codes on offer, the titles and summaries of the profile parts, and two
 * editing helpers: a serialised form for comparing profiles and a toggle for string lists. The
 * functions work from their arguments and word lookups, and the only things kept between calls are
 * constants built on first use.
 */
#include "ui/partner_profile/profile_parts.h"

#include "l10n/l10n.h"
#include "ui/text/partner_words.h"

namespace tarvolin {

const QStringList &partnerLanguages()
{
    static const QStringList codes{
        QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("uk"), QStringLiteral("be"),
        QStringLiteral("kk"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"),
        QStringLiteral("it"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("tr"),
        QStringLiteral("zh"), QStringLiteral("ja"), QStringLiteral("ko")};
    return codes;
}

QString partTitle(const L10n &l10n, PartnerProfilePart part)
{
    switch (part) {
    case PartnerProfilePart::Message:
        return l10n.messageForPartners();
    case PartnerProfilePart::Wishes:
        return l10n.myWishes();
    case PartnerProfilePart::Time:
        return l10n.usualPlayTime();
    case PartnerProfilePart::Games:
        return l10n.gamesForMatching();
    }
    // Reached only by a value outside the enum, since each named part returns above.
    return {};
}

QString partnerPartValue(const L10n &l10n, const QString &locale, const PartnerProfile &profile,
                         PartnerProfilePart part)
{
    static const QString dot = QStringLiteral(" · ");
    static const QString comma = QStringLiteral(", ");
    switch (part) {
    case PartnerProfilePart::Message: {
        // A message of blanks alone counts as none. "Hi" with two languages gives "Hi · first,
        // second".
        const QString message = profile.message.trimmed();
        QString value = message.isEmpty() ? l10n.noMessage() : message;
        if (!profile.languages.isEmpty()) {
            QStringList names;
            for (const QString &code : profile.languages)
                names.append(languageWord(code));
            value += dot + names.join(comma);
        }
        return value;
    }
    case PartnerProfilePart::Wishes: {
        // Each kind of wish is one piece: commas join the traits within a piece and dots join the
        // pieces. An unset company or talk adds nothing, so no stray dot appears.
        QStringList pieces;
        if (!profile.wishes.isEmpty()) {
            QStringList traits;
            for (const QString &wish : profile.wishes)
                traits.append(traitWord(l10n, wish));
            pieces.append(traits.join(comma));
        }
        if (profile.company)
            pieces.append(companyWord(l10n, *profile.company));
        if (profile.talk)
            pieces.append(talkWord(l10n, *profile.talk));
        return pieces.isEmpty() ? l10n.noneChosen() : pieces.join(dot);
    }
    case PartnerProfilePart::Time:
        return weekWord(l10n, locale, profile.windows);
    case PartnerProfilePart::Games:
        // An empty list does not mean no games: it stands for all the games the user shows.
        return profile.games.isEmpty() ? l10n.allTheGamesYouShow()
                                       : l10n.matchGamesValue(int(profile.games.size()));
    }
    return {};
}

QByteArray profileSign(const PartnerProfile &profile)
{
    return profile.toJson(0).toJson();
}

// Works on its own copy, so the caller's list is unchanged. With "en" and "de", toggling "en"
// leaves "de", and toggling "fr" appends it. Limits such as kMostLanguages are not applied here.
QStringList toggled(QStringList list, const QString &value)
{
    if (!list.removeOne(value))
        list.append(value);
    return list;
}

} // namespace tarvolin
