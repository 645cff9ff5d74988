/*
 * Maps codes from the game data to display names and icon names, and tells whether a string is a
 * web address. The lookups scan small constant tables; an unknown store, source or link code is
 * shown as it came, while an unknown platform code is left out. The functions share no mutable
 * state and can be called in any order.
 */
#include "ui/games/game_facts.h"

#include "l10n/l10n.h"

#include <QHash>
#include <QUrl>

#include <array>

namespace tarvolin {

namespace game_facts {

namespace {

struct Named
{
    const char16_t *code;
    const char16_t *name;
};

QString nameIn(std::span<const Named> table, const QString &code)
{
    for (const Named &row : table) {
        if (code == QStringView(row.code))
            return QString::fromUtf16(row.name);
    }
    // An unknown code is returned unchanged, so a new store still shows some name.
    return code;
}

constexpr std::array<Named, 3> kStores{{
    {u"steam", u"Steam"},
    {u"epic", u"Epic Games"},
    {u"microsoft_store", u"Microsoft Store"},
}};

struct LinkKind
{
    const char16_t *kind;
    const char16_t *name;   // none: the kind itself
    const char16_t *icon;   // none: "brand-" and the kind
};

// Null entries fall back in linkName and linkIcon: "youtube" gets the icon "brand-youtube",
// whereas "epic" needs its own entry because its icon is "brand-epicgames". "official" has no name
// here since linkName takes it from the translations before looking at the table.
constexpr std::array<LinkKind, 22> kLinks{{
    {u"discord", u"Discord", u"discord"},
    {u"twitch", u"Twitch", u"twitch"},
    {u"x", u"X", nullptr},
    {u"youtube", u"YouTube", nullptr},
    {u"reddit", u"Reddit", nullptr},
    {u"telegram", u"Telegram", nullptr},
    {u"vk", u"VK", nullptr},
    {u"bluesky", u"Bluesky", nullptr},
    {u"facebook", u"Facebook", nullptr},
    {u"instagram", u"Instagram", nullptr},
    {u"tiktok", u"TikTok", nullptr},
    {u"steam", u"Steam", nullptr},
    {u"playstation", nullptr, nullptr},
    {u"epic", u"Epic Games", u"brand-epicgames"},
    {u"gog", u"GOG", u"brand-gog"},
    {u"itch", u"itch.io", u"brand-itch"},
    {u"playstation_store", u"PlayStation Store", u"brand-playstation"},
    {u"nintendo_eshop", u"Nintendo eShop", u"link"},
    {u"app_store", u"App Store", u"brand-appstore"},
    {u"google_play", u"Google Play", u"brand-googleplay"},
    {u"microsoft_store", u"Microsoft Store", u"link"},
    {u"official", nullptr, u"globe"},
}};

// The result points into the constant table, so it stays valid; it is null for an unknown kind.
const LinkKind *linkKind(const QString &kind)
{
    for (const LinkKind &row : kLinks) {
        if (kind == QStringView(row.kind))
            return &row;
    }
    return nullptr;
}

} // namespace

QString storeName(const std::optional<QString> &provider)
{
    return provider ? nameIn(kStores, *provider) : QString();
}

QString sourceName(const QString &source)
{
    // Sources other than this one share the store names, so "steam" becomes "Steam".
    return source == u"igdb" ? QStringLiteral("IGDB") : storeName(source);
}

QList<PlatformGroup> platformGroups(const L10n &l10n, const QStringList &platforms)
{
    struct Group
    {
        const char16_t *icon;
        QString prefix;
        std::span<const Named> codes;
    };
    static constexpr std::array<Named, 3> pc{{{u"pc", u"Windows"}, {u"mac", u"macOS"}, {u"linux", u"Linux"}}};
    static constexpr std::array<Named, 2> phones{{{u"ios", u"iOS"}, {u"android", u"Android"}}};
    static constexpr std::array<Named, 3> consoles{
        {{u"playstation", u"PlayStation"}, {u"xbox", u"Xbox"}, {u"switch", u"Nintendo Switch"}}};
    const std::array<Group, 3> groups{{{u"monitor", l10n.platformsPc(), pc},
                                       {u"smartphone", l10n.platformsPhones(), phones},
                                       {u"gamepad", l10n.platformsConsoles(), consoles}}};
    QList<PlatformGroup> out;
    // Walks the tables rather than the input, so order is fixed and duplicates vanish: "linux",
    // "pc", "pc" gives one group with the prefix and "Windows, Linux". A group without a match is
    // dropped.
    for (const Group &group : groups) {
        QStringList names;
        for (const Named &code : group.codes) {
            if (platforms.contains(QString::fromUtf16(code.code)))
                names.append(QString::fromUtf16(code.name));
        }
        if (!names.isEmpty())
            out.append({QString::fromUtf16(group.icon), group.prefix + names.join(QStringLiteral(", "))});
    }
    return out;
}

QString linkName(const L10n &l10n, const QString &kind)
{
    if (kind == u"official")
        return l10n.officialSite();
    const LinkKind *row = linkKind(kind);
    return row && row->name ? QString::fromUtf16(row->name) : kind;
}

QString linkIcon(const QString &kind)
{
    const LinkKind *row = linkKind(kind);
    // An unknown kind gets the generic icon, as no brand icon can be assumed for it.
    if (!row)
        return QStringLiteral("link");
    return row->icon ? QString::fromUtf16(row->icon) : QStringLiteral("brand-") + kind;
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace game_facts

} // namespace tarvolin
