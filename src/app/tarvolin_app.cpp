#include "app/tarvolin_app.h"

#include "api/detach.h"
#include "api/errors.h"
#include "app/app_logging.h"
#include "app/desktop_settings.h"
#include "design_system/looks.h"
#include "design_system/motion.h"
#include "design_system/tokens.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"
#include "ui/common/explain.h"
#include "ui/common/toast.h"
#include "ui/shell/shell.h"
#include "ui/sign_in/sign_in_page.h"
#include "ui/skeletons/app_skeleton.h"
#include "ui/title_bar/window_frame.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

const QString kTitle = QStringLiteral("Tarvolin");

// Space between the offline view's title, explanation and button.
constexpr int kOfflineTitleGap = 8;
constexpr int kOfflineButtonGap = 24;

// Shown while a token is stored but the server cannot be reached: what is wrong, and a way to
// try the whole restore again.
class Offline : public QWidget
{
public:
    Offline(Session &session, QWidget *parent)
        : QWidget(parent), m_title(new QLabel(this)), m_explanation(new QLabel(this)),
          m_retry(new QPushButton(this))
    {
        for (QLabel *label : {m_title, m_explanation}) {
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
        }
        setLook(m_retry, looks::filled);
        m_retry->setAutoDefault(true);   // Enter tries again, as a click does

        auto *column = new QVBoxLayout(this);
        column->addStretch();
        column->addWidget(m_title);
        column->addSpacing(kOfflineTitleGap);
        column->addWidget(m_explanation);
        column->addSpacing(kOfflineButtonGap);
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
        column->addStretch();

        connect(m_retry, &QPushButton::clicked, this,
                [&session] { detach(session.restore(), QStringLiteral("app: restore")); });
        connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, &Offline::retranslate);
        retranslate();
        restyle();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
            restyle();
    }

    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        m_retry->setFocus();
    }

private:
    void retranslate()
    {
        const L10n &l10n = L10n::of();
        m_title->setText(l10n.cannotReachTheServer());
        // What every screen says when the server cannot be reached.
        m_explanation->setText(
            explain(l10n, std::make_exception_ptr(TransportError("the server cannot be reached"))));
        m_retry->setText(l10n.retryConnection());
    }

    void restyle()
    {
        m_title->setFont(TarvolinTheme::font(tokens::titleLarge));
        m_explanation->setFont(TarvolinTheme::font(tokens::bodyMedium));
        QPalette secondary = m_explanation->palette();
        secondary.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).textSecondary);
        m_explanation->setPalette(secondary);
    }

    QLabel *m_title;
    QLabel *m_explanation;
    QPushButton *m_retry;
};

} // namespace

TarvolinApp::TarvolinApp(Session &session, Preferences &preferences, DesktopSettings &desktop,
                         ShellSeams seams, QWidget *parent, Fonts fonts)
    : QWidget(parent), m_session(session), m_preferences(preferences), m_desktop(desktop),
      m_seams(std::move(seams))
{
    // The look is in force before the first page is made, so that no widget is styled twice.
    restyle();
    m_frame = new WindowFrame(fonts == Fonts::Loaded ? kTitle : QString(), nullptr, this);
    window()->setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_frame);

    connect(&preferences, &Preferences::changed, this, &TarvolinApp::restyle);
    connect(&desktop, &DesktopSettings::changed, this, &TarvolinApp::restyle);
    connect(&session, &Session::changed, this, &TarvolinApp::showHome);
    connect(&session, &Session::notRemembered, this, [this] {
        toast(this, L10n::of().youAreSignedInBut());
    });
    connect(&preferences, &Preferences::notKept, this, [this] {
        // Every later write would fail the same way: one word per run is enough.
        if (m_toldNotKept)
            return;
        m_toldNotKept = true;
        toast(this, L10n::of().settingsAreNotBeingKept());
    });
    showHome();
}

void TarvolinApp::fontsLoaded()
{
    m_frame->setTitle(kTitle);
}

void TarvolinApp::restyle()
{
    const DesktopSettings::Values &desktop = m_desktop.values();
    // The user can ask for less motion than the desktop allows, never for more.
    motion::setReduced(desktop.reducesMotion || m_preferences.reduceMotion());

    Brightness brightness = desktop.brightness;
    if (m_preferences.theme() == ThemeMode::Light)
        brightness = Brightness::Light;
    else if (m_preferences.theme() == ThemeMode::Dark)
        brightness = Brightness::Dark;
    const Style style{brightness, &TarvolinTheme::palette(brightness, m_preferences.tint()),
                      desktop.textScale * m_preferences.textScale()};
    // Other settings notify too; those leave the theme as it is, without a fade.
    if (style != m_style) {
        const bool first = !m_style;
        m_style = style;
        TarvolinTheme::apply(TarvolinTheme::build(brightness, m_preferences.tint(), style.textScale),
                             !first && !motion::isReduced());
    }

    const std::optional<QLocale> &locale = m_preferences.locale();
    ActiveLanguage::instance().setStoredLocale(locale ? locale->bcp47Name() : QString());
}

void TarvolinApp::showHome()
{
    const std::optional<Me> &me = m_session.me();
    Page page = Page::Shell;
    if (m_session.busy())
        page = Page::Skeleton;
    else if (!me)
        page = m_session.api().token() ? Page::Offline : Page::SignIn;
    const QString account = page == Page::Shell ? me->id : QString();
    if (m_frame->child() && page == m_shown && account == m_account)
        return;

    m_shown = page;
    m_account = account;
    // The frame lets the old page go later: it may be running the slot that led here.
    m_frame->setChild(makePage(page));
    qCDebug(lcApp) << "shows the page" << nameOf(page);
}

const char *TarvolinApp::nameOf(Page page)
{
    switch (page) {
    case Page::Skeleton:
        return "skeleton";
    case Page::SignIn:
        return "sign-in";
    case Page::Offline:
        return "offline";
    case Page::Shell:
        break;
    }
    return "shell";
}

QWidget *TarvolinApp::makePage(Page page)
{
    switch (page) {
    case Page::Skeleton:
        return new AppSkeleton(m_frame);
    case Page::SignIn:
        return new SignInPage(m_session, {}, m_frame);
    case Page::Offline:
        return new Offline(m_session, m_frame);
    case Page::Shell:
        break;
    }
    return new Shell(m_session, m_preferences, m_seams, m_frame);
}

} // namespace tarvolin
