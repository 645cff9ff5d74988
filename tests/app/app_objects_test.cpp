// Start-up as the host runs it: the window shows the stored look and language and the skeleton
// before the session is restored, and then the page of the restore's outcome.
#include "app/app_objects.h"

#include "api/detach.h"
#include "app/desktop_settings.h"
#include "design_system/palette.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "platform/memory_secure_store.h"
#include "ui/sign_in/sign_in_page.h"
#include "ui/skeletons/app_skeleton.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <QApplication>
#include <QPointer>

#include <memory>

#include <gtest/gtest.h>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

bool shows(QWidget *window, auto *page)
{
    return page && page->isVisible() && page->window() == window;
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
    auto done = std::make_shared<bool>(false);
    detach([](QPointer<AppObjects> objects, std::shared_ptr<bool> started) -> QCoro::Task<> {
        co_await objects->start();
        *started = true;
    }(app.get(), done), QStringLiteral("test: start"));

    ASSERT_TRUE(waitUntil([&] { return app->window() && app->window()->isVisible(); }));
    EXPECT_TRUE(shows(app->window(), app->window()->findChild<AppSkeleton *>()));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), TarvolinPalette::dark().background);
    EXPECT_TRUE(L10n::of().isRussian());
    EXPECT_EQ(app->window()->minimumSize(), QSize(940, 560));
    EXPECT_EQ(app->window()->windowTitle(), u"Tarvolin");

    ASSERT_TRUE(waitUntil([&] { return *done; }, 2000));
    EXPECT_TRUE(shows(app->window(), app->window()->findChild<SignInPage *>()));
    app.reset();
    ActiveLanguage::instance().setStoredLocale({});
}

TEST(AppStart, AMinimizedStartShowsTheWindowMinimized)
{
    qputenv("TARVOLIN_SITE", FakeBackend::unreachableUrl().toEncoded());
    qputenv("TARVOLIN_DIRECT", FakeBackend::unreachableUrl().toEncoded());
    auto app = std::make_unique<AppObjects>(std::make_shared<MemorySecureStore>(),
                                            std::make_unique<DesktopSettings>(DesktopSettings::Values{}));
    app->setHost(nullptr, nullptr, true);
    auto done = std::make_shared<bool>(false);
    detach([](QPointer<AppObjects> objects, std::shared_ptr<bool> started) -> QCoro::Task<> {
        co_await objects->start();
        *started = true;
    }(app.get(), done), QStringLiteral("test: start"));
    ASSERT_TRUE(waitUntil([&] { return app->window() && app->window()->isMinimized(); }));
    EXPECT_TRUE(waitUntil([&] { return *done; }, 2000));
    app.reset();
}

} // namespace

} // namespace tarvolin
