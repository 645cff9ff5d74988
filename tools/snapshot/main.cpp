// snapshot: renders the app's screens off screen into PNG files, one per screen in light and
// dark and in English and Russian, so that they can be looked at without a display.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "ui/skeletons/skeleton.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

using namespace tarvolin;

namespace {

// Draws the chosen screens into PNG files, once per variant. main reads the options, turns the
// given names into registered screens, stores the picture size and makes the folder, then hands
// each screen and variant to render. render sets up a scene, lets the screen build its widget
// inside it, waits for the placeholders and saves a grab. The size has to be stored before the
// first render, because screens read it through pictureSize() while they are built. Bad arguments
// end with 2, a folder or file that cannot be written with 1.
struct Variant
{
    Brightness brightness;
    // Used only in the file name; the scene takes the enum.
    const char *brightnessName;
    const char *language;
};

// Rendered in this order for each screen, so three screens give twelve files.
constexpr Variant kVariants[] = {
    {Brightness::Light, "light", "en"},
    {Brightness::Light, "light", "ru"},
    {Brightness::Dark, "dark", "en"},
    {Brightness::Dark, "dark", "ru"},
};

constexpr QSize kDefaultSize{1100, 700};

// Takes two to five digits on each side of a lowercase x and nothing around them: "1100x700" gives
// 1100 by 700, while "9x700" and "1100X700" give nullopt.
std::optional<QSize> parseSize(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

// Exact, case-sensitive match; null when no screen has the name, which main reports as an error.
const SnapshotScreen *screenNamed(const QString &name)
{
    for (const SnapshotScreen *screen : SnapshotScreen::all()) {
        if (name == QLatin1String(screen->name()))
            return screen;
    }
    return nullptr;
}

// Draws one screen in one variant and writes it; false when the file cannot be written.
bool render(const SnapshotScreen &screen, const Variant &variant, QSize size, const QDir &out)
{
    // Made before the widget so that the widget is built under this brightness and language, and
    // destroyed after it.
    SnapshotScene scene(variant.brightness, QString::fromLatin1(variant.language));
    std::unique_ptr<QWidget> widget = screen.make(scene);
    // A screen may have picked its own size while it was built; the picture takes the requested
    // one.
    widget->resize(size);
    widget->show();
    // Laid out and polished, and every placeholder past its delay.
    const bool settled = SnapshotScene::settle([&] {
        // Looked up afresh on each check, since loading can add or remove placeholders. Hidden
        // ones do not count, and a screen without any passes.
        const QList<Skeleton *> skeletons = widget->findChildren<Skeleton *>();
        return std::all_of(skeletons.cbegin(), skeletons.cend(), [](const Skeleton *skeleton) {
            return !skeleton->isVisible() || skeleton->bones()->isVisible();
        });
    });
    // Only a warning: the picture is still written and the result stays true.
    if (!settled)
        QTextStream(stderr) << "snapshot: " << screen.name() << " still shows empty placeholders\n";
    QCoreApplication::processEvents();
    // For example "markup-code-dark-ru.png"; the suffix also tells save() the format.
    const QString file = out.filePath(QStringLiteral("%1-%2-%3.png")
                                          .arg(QLatin1String(screen.name()),
                                               QLatin1String(variant.brightnessName),
                                               QLatin1String(variant.language)));
    if (!widget->grab().save(file)) {
        QTextStream(stderr) << "snapshot: cannot write " << file << "\n";
        return false;
    }
    QTextStream(stdout) << file << "\n";
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which loads the platform plugin as it is constructed. A
    // value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders the named screens (all when none is named) to PNG files, in light and dark and "
        "in English and Russian."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the files."),
                                       QStringLiteral("folder"), QStringLiteral("snapshots"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Window size, WIDTHxHEIGHT."),
                                        QStringLiteral("size"),
                                        QStringLiteral("%1x%2").arg(kDefaultSize.width())
                                            .arg(kDefaultSize.height()));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("Lists the screens and renders nothing."));
    parser.addOptions({outOption, sizeOption, listOption});
    parser.addPositionalArgument(QStringLiteral("screen"), QStringLiteral("A screen's name."),
                                 QStringLiteral("[screen...]"));
    parser.process(application);

    QTextStream err(stderr);
    // Answered before the size and the names are checked, so a bad one does not stop the list.
    if (parser.isSet(listOption)) {
        for (const SnapshotScreen *screen : SnapshotScreen::all())
            QTextStream(stdout) << screen->name() << "\n";
        return 0;
    }
    const std::optional<QSize> size = parseSize(parser.value(sizeOption));
    if (!size) {
        err << "snapshot: the size must read WIDTHxHEIGHT, such as 1100x700\n";
        return 2;
    }
    setPictureSize(*size);
    std::vector<const SnapshotScreen *> screens;
    // All names are resolved before anything is drawn, so a misspelt one leaves no files behind.
    for (const QString &name : parser.positionalArguments()) {
        const SnapshotScreen *screen = screenNamed(name);
        if (!screen) {
            err << "snapshot: no screen named " << name << " (--list names them)\n";
            return 2;
        }
        screens.push_back(screen);
    }
    if (screens.empty())
        screens = SnapshotScreen::all();

    const QDir out(parser.value(outOption));
    if (!QDir().mkpath(out.path())) {
        err << "snapshot: cannot make the folder " << out.path() << "\n";
        return 1;
    }
    bool written = true;
    for (const SnapshotScreen *screen : screens) {
        // render stands first in the condition: after a failure the remaining pictures are still
        // drawn, and written stays false.
        for (const Variant &variant : kVariants)
            written = render(*screen, variant, *size, out) && written;
    }
    return written ? 0 : 1;
}
