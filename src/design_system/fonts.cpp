#include "design_system/fonts.h"

#include "design_system/looks_logging.h"
#include "platform/assets.h"

#include <QDir>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tarvolin {

namespace {

// Emoji come from this font wherever the text font lacks them, so that a monochrome system font
// never draws some of them beside colour ones.
constexpr char kEmojiFamily[] = "Noto Color Emoji";

void registerFontFiles()
{
    const QDir fonts(assetsFolder() + QStringLiteral("/fonts"));
    int count = 0;
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) >= 0)
            ++count;
    }
    if (count == 0)
        qCWarning(lcLooks).noquote() << "no font files in" << fonts.path() << "- using the system font";
    // The toolkit reads the system's fonts at the first text otherwise, on the thread that lays
    // it out; this thread already has the configuration loaded.
    QFontDatabase::families();
}

}  // namespace

void loadAppFonts()
{
    static std::once_flag once;
    std::call_once(once, registerFontFiles);
}

QStringList withEmojiFont(QStringList families)
{
    families.append(QString::fromLatin1(kEmojiFamily));
    return families;
}

QFont emojiFirst(QFont base)
{
    QStringList families = base.families();
    families.removeAll(QString::fromLatin1(kEmojiFamily));
    families.prepend(QString::fromLatin1(kEmojiFamily));
    base.setFamilies(families);
    return base;
}

QFont scaledFont(const tokens::TextStyle &style, qreal textScale)
{
    QFont font;
    font.setFamilies(withEmojiFont({QString::fromLatin1(tokens::fontFamily)}));
    font.setPixelSize(std::max(1, int(std::lround(style.size * textScale))));
    font.setWeight(QFont::Weight(style.weight));
    return font;
}

} // namespace tarvolin
