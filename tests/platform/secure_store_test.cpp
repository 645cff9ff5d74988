#include "platform/memory_secure_store.h"
#include "platform/linux/secret_service_store.h"

#include "support/async.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using Values = QHash<QString, QString>;

TEST(MemorySecureStore, WritesReplacesAndDeletes)
{
    MemorySecureStore store({{"tarvolin.theme", "dark"}});
    EXPECT_EQ(runTask(store.readAll()), (Values{{"tarvolin.theme", "dark"}}));

    runTask(store.write("tarvolin.theme", "light"));
    runTask(store.write("tarvolin.locale", "ru"));
    EXPECT_EQ(runTask(store.readAll()),
              (Values{{"tarvolin.theme", "light"}, {"tarvolin.locale", "ru"}}));

    runTask(store.remove("tarvolin.theme"));
    runTask(store.remove("tarvolin.never"));   // not stored: no error
    EXPECT_EQ(runTask(store.readAll()), (Values{{"tarvolin.locale", "ru"}}));
}

// Talks to the real Secret Service; scripts/with-keyring.sh provides a fresh unlocked keyring.
TEST(SecretServiceStore, WritesReadsAllAndDeletes)
{
    if (qgetenv("TARVOLIN_KEYRING") != "1")
        GTEST_SKIP() << "needs an unlocked keyring (scripts/with-keyring.sh)";
    SecretServiceStore store;
    // Keys of this process alone: the program's whole run shares the keyring with its single runs.
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString first = "tarvolin.test.first." + own;
    const QString second = "tarvolin.test.second." + own;
    const QString text = QString::fromUtf8("ключ:1:{\"a\":[1,2]} ✓");

    runTask(store.write(first, "one"), 5000);
    runTask(store.write(first, text), 5000);   // replaces, keeps one item
    runTask(store.write(second, ""), 5000);
    Values all = runTask(store.readAll(), 5000);
    EXPECT_EQ(all.value(first), text);
    EXPECT_TRUE(all.contains(second));
    EXPECT_EQ(all.value(second), "");

    runTask(store.remove(first), 5000);
    runTask(store.remove(first), 5000);   // already gone: no error
    runTask(store.remove(second), 5000);
    all = runTask(store.readAll(), 5000);
    EXPECT_FALSE(all.contains(first));
    EXPECT_FALSE(all.contains(second));
}

} // namespace

} // namespace tarvolin
