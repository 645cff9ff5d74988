// Start-up as the host runs it: the window shows the stored look and language and the skeleton
// before the session is restored, and then the page of the restore's outcome; the first frame
// needs no font, and whatever has text waits for the fonts.
#include "app/app_objects.h"

#include "api/detach.h"
#include "app/desktop_settings.h"
#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "platform/memory_secure_store.h"
#include "ui/sign_in/sign_in_page.h"
#include "ui/skeletons/app_skeleton.h"
#include "ui/title_bar/title_bar.h"
#include "ui/title_bar/title_bar_metrics.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

bool shows(QWidget *window, auto *page)
{
    return page && page->isVisible() && page->window() == window;
}

// Fonts whose loading holds the toolkit's font database locked until released: their file is a
// named pipe, which the toolkit opens with the lock taken, and which blocks until a writer comes.
// Released after a while in any case, so that a start that waits for them fails rather than hangs.
class HeldFonts
{
public:
    HeldFonts() : m_pipe(QFile::encodeName(m_folder.filePath(QStringLiteral("held.ttf"))))
    {
        EXPECT_EQ(mkfifo(m_pipe.constData(), 0600), 0);
        m_watchdog = std::jthread([this](std::stop_token stop) {
            std::mutex mutex;
            std::unique_lock lock(mutex);
            std::condition_variable_any woken;
            woken.wait_for(lock, stop, kHeldAtMost, [] { return false; });
            release();
        });
    }

    std::function<void()> loader()
    {
        return [this] {
            QFontDatabase::addApplicationFont(QFile::decodeName(m_pipe));
            m_loaded = true;
        };
    }

    void release()
    {
        std::call_once(m_release, [this] {
            // A loader that opens the pipe later finds it gone.
            const int writer = ::open(m_pipe.constData(), O_RDWR);
            ::unlink(m_pipe.constData());
            if (writer >= 0)
                ::close(writer);
            m_released = true;
        });
    }

    bool isReleased() const { return m_released; }
    bool isLoaded() const { return m_loaded; }

private:
    static constexpr std::chrono::milliseconds kHeldAtMost{2000};

    QTemporaryDir m_folder;
    const QByteArray m_pipe;
    std::once_flag m_release;
    std::atomic<bool> m_released = false;
    std::atomic<bool> m_loaded = false;
    std::jthread m_watchdog;
};

// Whether a window has been painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QWidget *window) : m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool isPainted() const { return m_painted; }

protected:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && target->isWidgetType()
            && static_cast<QWidget *>(target)->window() == m_window)
            m_painted = true;
        return false;
    }

private:
    const QWidget *const m_window;
    bool m_painted = false;
};

// Whether the title bar shows ink where its title goes.
bool showsTitle(TitleBar &bar)
{
    using namespace title_bar_metrics;
    const QImage shot = bar.grab().toImage();
    const QColor ground = TarvolinTheme::paletteOf(&bar).frame;
    for (int y = 0; y < barHeight; ++y) {
        for (int x = titleLeft; x < titleLeft + 60; ++x) {
            if (shot.pixelColor(x, y) != ground)
                return true;
        }
    }
    return false;
}

// Starts `app` as the host does; the flag turns true once the start has ended.
std::shared_ptr<bool> startApp(AppObjects &app)
{
    auto done = std::make_shared<bool>(false);
    detach([](QPointer<AppObjects> objects, std::shared_ptr<bool> started) -> QCoro::Task<> {
        co_await objects->start();
        *started = true;
    }(&app, done), QStringLiteral("test: start"));
    return done;
}

// The app with nothing stored and no server to reach.
std::unique_ptr<AppObjects> unreachableApp()
{
    qputenv("TARVOLIN_SITE", FakeBackend::unreachableUrl().toEncoded());
    qputenv("TARVOLIN_DIRECT", FakeBackend::unreachableUrl().toEncoded());
    return std::make_unique<AppObjects>(
        std::make_shared<MemorySecureStore>(),
        std::make_unique<DesktopSettings>(DesktopSettings::Values{}));
}

TEST(AppStart, ShowsTheStoredLookAndTheSkeletonBeforeTheRestore)
{
    // The server choice takes a moment; no token is stored, so the restore then ends signed out.
    FakeBackend site;
    site.on("GET", "/route", FakeReply::raw(200, "site").delayed(200ms));
    qputenv("TARVOLIN_SITE", site.baseUrl().toEncoded());
    qputenv("TARVOLIN_DIRECT", FakeBackend::unreachableUrl().toEncoded());
    auto app = std::make_unique<AppObjects>(
        std::make_shared<MemorySecureStore>(QHash<QString, QString>{
            {QStringLiteral("tarvolin.theme"), QStringLiteral("dark")},
            {QStringLiteral("tarvolin.locale"), QStringLiteral("ru")}}),
        std::make_unique<DesktopSettings>(DesktopSettings::Values{}));
    const auto done = startApp(*app);

    ASSERT_TRUE(waitUntil([&] { return app->window() && app->window()->isVisible(); }));
    EXPECT_TRUE(shows(app->window(), app->window()->findChild<AppSkeleton *>()));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), TarvolinPalette::dark().background);
    EXPECT_TRUE(L10n::of().isRussian());
    EXPECT_EQ(app->window()->minimumSize(), QSize(940, 560));
    EXPECT_EQ(app->window()->windowTitle(), u"Tarvolin");

    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_TRUE(shows(app->window(), app->window()->findChild<SignInPage *>()));
    app.reset();
    ActiveLanguage::instance().setStoredLocale({});
}

TEST(AppStart, AMinimizedStartShowsTheWindowMinimized)
{
    auto app = unreachableApp();
    app->setHost(nullptr, nullptr, true);
    const auto done = startApp(*app);
    ASSERT_TRUE(waitUntil([&] { return app->window() && app->window()->isMinimized(); }));
    EXPECT_TRUE(waitUntil([&] { return *done; }));
    app.reset();
}

TEST(AppStart, PaintsTheFirstFrameWithoutAFontAndShowsTextOnceTheFontsAreIn)
{
    HeldFonts fonts;
    auto app = unreachableApp();
    app->setFontLoader(fonts.loader());
    const auto done = startApp(*app);
    const PaintWatch watch(app->window());
    // A text laid out on the way would wait for the font database until the fonts are released.
    ASSERT_TRUE(waitUntil([&] { return watch.isPainted(); }));
    EXPECT_FALSE(fonts.isReleased());
    EXPECT_TRUE(shows(app->window(), app->window()->findChild<AppSkeleton *>()));
    auto *bar = app->window()->findChild<TitleBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(showsTitle(*bar));
    EXPECT_EQ(bar->height(), title_bar_metrics::barHeight);
    // The restore, whose outcome is a page of text, waits too.
    const auto signInShown = [&] { return app->window()->findChild<SignInPage *>() != nullptr; };
    EXPECT_FALSE(waitUntil(signInShown, 200));
    EXPECT_FALSE(fonts.isReleased());

    fonts.release();
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_TRUE(fonts.isLoaded());
    EXPECT_TRUE(showsTitle(*bar));
    EXPECT_EQ(bar->height(), title_bar_metrics::barHeight);
    EXPECT_TRUE(shows(app->window(), app->window()->findChild<SignInPage *>()));
}

TEST(AppStart, AnEndBeforeTheFontsAreInWaitsForTheirThreadAndEndsTheStart)
{
    HeldFonts fonts;
    auto app = unreachableApp();
    app->setFontLoader(fonts.loader());
    const auto done = startApp(*app);
    ASSERT_TRUE(waitUntil([&] { return app->window()->isVisible(); }));
    ASSERT_FALSE(fonts.isReleased());
    std::jthread release([&fonts] {
        std::this_thread::sleep_for(50ms);
        fonts.release();
    });
    app->finish();
    app.reset();
    EXPECT_TRUE(fonts.isLoaded());   // nothing of the start runs on
    EXPECT_TRUE(waitUntil([&] { return *done; }));
}

} // namespace

} // namespace tarvolin
