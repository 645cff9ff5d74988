/*
 * Runs notesToShow against a fake HTTP backend and checks whether notes come back, which version
 * the callback is told to mark, and whether /changes.json is requested. The rows count on the
 * running version being 0.3.3. When the document is read but has nothing for this client, the
 * version is marked; when the fetch fails it stays unmarked, so the next start can try again.
 */
#include "state/updates/notes_to_show.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

const QByteArray kOlderRelease = R"({"version":"0.3.2","date":"2026-11-01","en":{"title":"Old","new":["old"]}})";

QByteArray releases(const QByteArray &current)
{
    return R"({"releases":[)" + current + "," + kOlderRelease + "]}";
}

struct SeenCase
{
    const char *name;
    // No value means a fresh installation: 0.3.3 is marked at once, with no fetch and nothing
    // shown.
    std::optional<QString> seen;
    std::optional<FakeReply> notes;   // none: no request may be made
    bool shown;
    std::optional<QString> marked;   // what markSeen was given, none when it was not called
};

void PrintTo(const SeenCase &row, std::ostream *out)
{
    *out << row.name;
}

class WhatsNewSelection : public testing::TestWithParam<SeenCase> {};

TEST_P(WhatsNewSelection, ShowsTheRunningVersionOnce)
{
    FakeBackend backend;
    if (GetParam().notes)
        backend.on("GET", "/changes.json", *GetParam().notes);
    Changes changes;
    // A list and not a flag, so a second call of the callback would fail the comparison too.
    QStringList marks;
    const auto shown = runTask(notesToShow(
        backend.baseUrl(), [&marks](const QString &version) { marks.append(version); }, GetParam().seen, &changes));

    EXPECT_EQ(shown.has_value(), GetParam().shown);
    if (shown) {
        EXPECT_EQ(shown->version, "0.3.3");
    }
    EXPECT_EQ(marks, GetParam().marked ? QStringList{*GetParam().marked} : QStringList());
    EXPECT_EQ(backend.requestsTo("GET", "/changes.json").size(), GetParam().notes ? 1 : 0);
}

// The Russian part names only android; the English change for windows is enough for the notes to
// be shown.
const QByteArray kWindowsNotes =
    R"({"version":"0.3.3","date":"2026-12-01","ru":{"title":"Т","new":[{"text":"телефон","on":["android"]}]},)"
    R"("en":{"title":"T","fixed":[{"text":"pc","on":["windows"]}]}})";
// Valid, but without a change for Windows, so nothing is shown and 0.3.3 is marked.
const QByteArray kPhoneNotes =
    R"({"version":"0.3.3","date":"2026-12-01","en":{"title":"T","new":[{"text":"phone","on":["android","web"]}]}})";

const SeenCase kSeen[] = {
    {"fresh_installation", std::nullopt, std::nullopt, false, "0.3.3"},
    {"already_seen", "0.3.3", std::nullopt, false, std::nullopt},
    {"newer_seen", "0.4.0", std::nullopt, false, "0.3.3"},
    {"same_version_longer", "0.3.3.0", std::nullopt, false, "0.3.3"},
    {"used_before_versions", "", FakeReply::json(200, releases(kWindowsNotes)), true, std::nullopt},
    {"updated", "0.3.2", FakeReply::json(200, releases(kWindowsNotes)), true, std::nullopt},
    {"no_entry", "0.3.2", FakeReply::json(200, R"({"releases":[)" + kOlderRelease + "]}"), false, "0.3.3"},
    {"other_platforms_only", "0.3.2", FakeReply::json(200, releases(kPhoneNotes)), false, "0.3.3"},
    {"server_error", "0.3.2", FakeReply::json(500, R"({"error":"internal"})"), false, std::nullopt},
    {"malformed", "", FakeReply::raw(200, "{\"releases\":7}"), false, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Notes, WhatsNewSelection, testing::ValuesIn(kSeen),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(WhatsNewSelection, WithoutANetworkLeavesTheSeenVersionForTheNextStart)
{
    Changes changes;
    bool marked = false;
    const auto shown = runTask(notesToShow(
        FakeBackend::unreachableUrl(), [&marked](const QString &) { marked = true; }, QString("0.3.2"), &changes));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(marked);
}

} // namespace

} // namespace tarvolin
