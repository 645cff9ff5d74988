// The root of the app's screens. It styles the whole app from the user's settings and the
// desktop's (theme and tint, language, text size, motion) and shows, inside the window frame,
// what the session calls for: a skeleton while it restores, the sign-in page, the offline view,
// or the shell of the signed-in account.
#pragma once

#include "design_system/theme.h"
#include "ui/shell/shell_seams.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace tarvolin {

class DesktopSettings;
class Preferences;
class Session;
class WindowFrame;

class TarvolinApp : public QWidget
{
    Q_OBJECT

public:
    // Whether the app's fonts are loaded when the view is made. While they are coming, the view
    // lays out no text: its first page, the skeleton, has none, and its title waits for
    // fontsLoaded().
    enum class Fonts { Loaded, Coming };

    // The view owns none of them; they live as long as the app.
    // The shell of each sign-in is given `seams`.
    TarvolinApp(Session &session, Preferences &preferences, DesktopSettings &desktop,
                ShellSeams seams = {}, QWidget *parent = nullptr, Fonts fonts = Fonts::Loaded);

    void fontsLoaded();

private:
    enum class Page { Skeleton, SignIn, Offline, Shell };

    // What a built theme depends on.
    struct Style
    {
        Brightness brightness;
        const TarvolinPalette *palette;
        qreal textScale;

        bool operator==(const Style &) const = default;
    };

    // Brings the app's look, language and motion in line with the settings.
    void restyle();
    // Shows the page of the session's state; a shell belongs to one account for its whole life.
    void showHome();
    QWidget *makePage(Page page);
    // In the debug log, where scripts that drive the program see which page is up.
    static const char *nameOf(Page page);

    Session &m_session;
    Preferences &m_preferences;
    DesktopSettings &m_desktop;
    const ShellSeams m_seams;
    std::optional<Style> m_style;
    WindowFrame *m_frame;
    Page m_shown = Page::Skeleton;
    QString m_account;   // whose shell is shown
    bool m_toldNotKept = false;   // that the settings are not being kept
};

} // namespace tarvolin
