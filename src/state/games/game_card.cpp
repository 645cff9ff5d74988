#include "state/games/game_card.h"

namespace tarvolin {

QString GameCard::name(QStringView locale) const
{
    for (const auto &[code, title] : titles) {
        if (code == locale)
            return title;
    }
    return titles.isEmpty() ? QString() : titles.first().second;
}

GameCard GameCard::fromJson(const JsonValue &v)
{
    GameCard card{.id = v["id"].text(), .titles = {}, .iconUrl = v["icon_url"].optText(),
                  .posterUrl = v["poster_url"].optText()};
    const JsonValue titles = v["titles"];
    if (!titles.isNull()) {
        // Titles that are not texts, or only white space, are left out; the rest stay as sent.
        titles.forEachField([&card](std::string_view code, const JsonValue &title) {
            if (title.isText() && !title.text().trimmed().isEmpty())
                card.titles.append({QString::fromUtf8(code.data(), qsizetype(code.size())), title.text()});
        });
    }
    return card;
}

} // namespace tarvolin
