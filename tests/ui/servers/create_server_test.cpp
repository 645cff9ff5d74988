// The create-server dialog's steps and create call, with the mends: a server once made is never
// made twice, a refused built-in template is not a damaged file; the preview's notes; the server
// file page's download.

#include "servers_fixture.h"

#include "ui/servers/create_server_dialog.h"
#include "ui/servers/server_template_page.h"
#include "ui/servers/template_inside.h"

#include "design_system/palette.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tarvolin {

namespace {

// Two templates, picked by index in the tests: 0 is complete, and 1 has a key and a description
// but no name or icon.
const QByteArray kTemplates = R"([{"key":"gaming","icon":"gamepad","name":"Gaming","description":"Squads",)"
                              R"("roles":[{"key":"m","name":"Mods"}],"channels":[{"kind":"text","name":"chat"}]},)"
                              R"({"key":"study","description":"Quiet rooms"}])";

// Three roles, and a category holding a text and a voice channel. The tests rely on both counts
// being 3, and on these exact bytes coming back inside the create request.
const QByteArray kFile = R"({"format":"tarvolin-server-template","version":1,"name":"Crew",)"
                         R"("roles":[{"key":"a","name":"A"},{"key":"b","name":"B"},{"key":"c","name":"C"}],)"
                         R"("channels":[{"kind":"category","name":"Talk","channels":[{"kind":"text","name":"x"},{"kind":"voice","name":"y"}]}]})";

// The answer to a create call. Its id 30 must match the paths scripted in the CreateServer
// constructor, because the dialog goes on to load that server.
const QByteArray kCreated = R"({"id":"30","name":"Crew","owner_id":"1"})";

// The full view of a server as the reload after a create fetches it, with empty lists for what
// these tests do not look at.
QByteArray createdView(const QByteArray &id = "30")
{
    return R"({"guild":{"id":")" + id + R"(","name":"Crew","owner_id":"1"},"member_count":1,"permissions":[],"channels":[],"roles":[]})";
}

} // namespace

class CreateServer : public ServersFixture
{
protected:
    // The viewer starts in a server owned by somebody else. The reads for server 30 are scripted
    // up front, so a test that creates it needs to add only the POST answer; a test can script the
    // same path again to replace one of them.
    CreateServer()
    {
        readyWith(serverJson("9", ""));
        backend.on("GET", "/api/v1/guild-templates", FakeReply::json(200, kTemplates));
        backend.on("GET", "/api/v1/guilds/30", FakeReply::json(200, createdView()));
        backend.on("GET", "/api/v1/guilds/30/members", FakeReply::json(200, "[" + kMe + "]"));
        backend.on("GET", "/api/v1/guilds/30/expressions", FakeReply::json(200, "{}"));
        window.show();
    }

    // Templates arrive asynchronously after show(), so this waits for both before a test indexes
    // into templates(). The ASSERT leaves only this helper, not the test that called it.
    void open()
    {
        dialog = std::make_unique<CreateServerDialog>(*store, &window);
        dialog->show();
        ASSERT_TRUE(waitUntil([&] { return dialog->templates().size() == 2; }));
    }

    // The QFile closes and flushes when it goes out of scope, so the bytes are on disk by the time
    // the caller passes the path to importFile(). The folder goes away with the fixture.
    QString writeFile(const QByteArray &bytes, const QString &name = "crew.tarvolin.json")
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QList<FakeRequest> creates() const { return backend.requestsTo("POST", "/api/v1/guilds"); }

    // Members are destroyed in reverse order, so the dialog goes before the window it was given.
    // With the order turned round, the window would go first while the unique_ptr still held the
    // dialog.
    QWidget window;
    QTemporaryDir files;
    std::unique_ptr<CreateServerDialog> dialog;
};

// Choosing a template fills the name field from it. Going back and choosing nullopt, which stands
// for an own server, must not leave "Gaming" behind as the new server's name.
TEST_F(CreateServer, OwnServerAfterATemplateClearsTheName)
{
    open();
    dialog->choose(dialog->templates()[0]);
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Gaming"));
    EXPECT_EQ(dialog->title(), QStringLiteral("Gaming"));
    dialog->back();
    EXPECT_EQ(dialog->step(), CreateServerDialog::Step::Pick);
    dialog->choose(std::nullopt);
    EXPECT_TRUE(dialog->nameField()->text().isEmpty());
    EXPECT_EQ(dialog->title(), L10n::of().createMyOwn());
}

TEST_F(CreateServer, TemplateWithoutNameLeavesTitleAndFieldEmpty)
{
    open();
    // This template has only the key "study" to identify it, and the key must not appear as a
    // title or a suggested name.
    dialog->choose(dialog->templates()[1]);
    EXPECT_TRUE(dialog->title().isEmpty());
    EXPECT_TRUE(dialog->nameField()->text().isEmpty());
}

TEST_F(CreateServer, BlankNameAsksForOne)
{
    open();
    dialog->choose(std::nullopt);
    // Three spaces are not an empty string, so the check has to trim first. It also has to come
    // before the request, as no POST may go out.
    dialog->nameField()->setText("   ");
    runTask(dialog->create());
    EXPECT_EQ(dialog->errorText(), L10n::of().enterServerName());
    EXPECT_TRUE(creates().isEmpty());
}

namespace {

struct BodyCase
{
    const char *name;
    int choice;   // -1 own, 0 a template, 2 the file
    QByteArray body;
};

// An own server sends the name alone, a built-in template adds its key, and a file travels whole
// under template_data. The expected file body is spliced from kFile, so the file's key order has
// to survive the trip.
const BodyCase kBodies[] = {
    {"own", -1, R"({"name":"Crew"})"},
    {"template", 0, R"({"name":"Crew","template":"gaming"})"},
    {"file", 2, QByteArray(R"({"name":"Crew","template_data":)") + kFile + "}"},
};

} // namespace

class CreateServerBodies : public CreateServer, public testing::WithParamInterface<BodyCase> {};

TEST_P(CreateServerBodies, SendWhatWasChosenAndClose)
{
    open();
    backend.once("POST", "/api/v1/guilds", FakeReply::json(200, kCreated));
    if (GetParam().choice == 2)
        dialog->importFile(writeFile(kFile));
    else if (GetParam().choice == 0)
        dialog->choose(dialog->templates()[0]);
    else
        dialog->choose(std::nullopt);
    // Set after the choice, because choosing fills the field itself. The spaces are trimmed off,
    // giving "Crew" in each expected body.
    dialog->nameField()->setText("  Crew ");
    // The spy has to be attached before create() runs, since the signal is emitted during the
    // call.
    QSignalSpy closed(dialog.get(), &CreateServerDialog::closeRequested);
    runTask(dialog->create());
    ASSERT_EQ(creates().size(), 1);
    EXPECT_EQ(creates()[0].body, GetParam().body);
    ASSERT_EQ(closed.size(), 1);
    // The signal's first argument is a notice to show after closing; empty means that nothing went
    // wrong. The place then moves to the new server 30.
    EXPECT_TRUE(closed[0][0].toString().isEmpty());
    EXPECT_EQ(store->place().guildId(), QStringLiteral("30"));
}

INSTANTIATE_TEST_SUITE_P(Dialog, CreateServerBodies, testing::ValuesIn(kBodies), CaseName());

TEST_F(CreateServer, ImportedFileShowsItsCounts)
{
    open();
    dialog->importFile(writeFile(kFile));
    EXPECT_EQ(dialog->step(), CreateServerDialog::Step::Name);
    EXPECT_EQ(dialog->file(), QStringLiteral("crew.tarvolin.json"));
    EXPECT_EQ(dialog->title(), L10n::of().serverFromFile());
    const auto *summary = dialog->findChild<QWidget *>("fileSummary");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(dialog->preview()->roles().size(), 3);
    // The category counts as a channel too: Talk, x and y make 3.
    EXPECT_EQ(dialog->preview()->channelCount(), 3);
}

// Two ways to fail on the client: a template version the dialog does not take, and a path where no
// file exists. Neither needs the server to find out, and the file name is kept so that the step
// can name it.
TEST_F(CreateServer, UnreadableFileShowsTheBadFileStep)
{
    open();
    dialog->importFile(writeFile(R"({"format":"tarvolin-server-template","version":2})", "new.json"));
    EXPECT_EQ(dialog->step(), CreateServerDialog::Step::BadFile);
    EXPECT_EQ(dialog->file(), QStringLiteral("new.json"));
    dialog->importFile(files.filePath("missing.json"));
    EXPECT_EQ(dialog->step(), CreateServerDialog::Step::BadFile);
}

// The file passes the local checks and the server turns it down. The name field is not touched
// here, so create() relies on the name that the import put there.
TEST_F(CreateServer, RefusedFileTurnsToTheBadFileStep)
{
    open();
    backend.once("POST", "/api/v1/guilds", FakeReply::json(400, R"({"error":"bad_template"})"));
    dialog->importFile(writeFile(kFile));
    runTask(dialog->create());
    EXPECT_EQ(dialog->step(), CreateServerDialog::Step::BadFile);
}

// The same bad_template answer as for a file, but the user supplied no file to blame. The dialog
// therefore stays on the name step with its own message, and the button works again for another
// try.
TEST_F(CreateServer, RefusedBuiltInTemplateIsNoDamagedFile)
{
    open();
    backend.once("POST", "/api/v1/guilds", FakeReply::json(400, R"({"error":"bad_template"})"));
    dialog->choose(dialog->templates()[0]);
    runTask(dialog->create());
    EXPECT_EQ(dialog->step(), CreateServerDialog::Step::Name);
    EXPECT_EQ(dialog->errorText(), L10n::of().templateRefused());
    EXPECT_TRUE(dialog->createButton()->isEnabled());
}

// An error that is not about the template leaves the typed name in place, so the user can press
// Create again without retyping it.
TEST_F(CreateServer, OtherRefusalStaysOnTheNameStep)
{
    open();
    backend.once("POST", "/api/v1/guilds", FakeReply::json(403, R"({"error":"missing_access"})"));
    dialog->choose(std::nullopt);
    dialog->nameField()->setText("Crew");
    runTask(dialog->create());
    EXPECT_EQ(dialog->step(), CreateServerDialog::Step::Name);
    EXPECT_FALSE(dialog->errorText().isEmpty());
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Crew"));
    EXPECT_TRUE(dialog->createButton()->isEnabled());
}

namespace {

// What goes wrong once the server already exists. None of these may keep the dialog open, because
// pressing Create again would make a second server.
struct AfterCase
{
    const char *name;
    bool reloadFails;
    bool iconFails;
    bool told;   // the notice says what failed
};

const AfterCase kAfter[] = {
    {"reload_fails", true, false, true},
    {"icon_fails", false, true, true},
    {"all_well_with_icon", false, false, false},
};

} // namespace

class CreateServerAfter : public CreateServer, public testing::WithParamInterface<AfterCase> {};

TEST_P(CreateServerAfter, MadeServerClosesTheDialogWhateverFailsAfter)
{
    const AfterCase &c = GetParam();
    open();
    backend.once("POST", "/api/v1/guilds", FakeReply::json(200, kCreated));
    // Replaces the constructor's good answer for server 30, so the create succeeds and the load
    // after it breaks off.
    if (c.reloadFails)
        backend.on("GET", "/api/v1/guilds/30", FakeReply::hangUp());
    // An icon takes three calls: ask for an upload, PUT the bytes to the address in the answer,
    // then set the picture on the server. The upload address points back at the fake backend, so
    // the bytes arrive there as /put/u1.
    const QByteArray upload = R"({"upload_id":"u1","upload_url":")" + backend.baseUrl().toString().toUtf8() + R"(/put/u1"})";
    backend.on("POST", "/api/v1/uploads/image",
               c.iconFails ? FakeReply::json(500, R"({"error":"unavailable"})") : FakeReply::json(200, upload));
    backend.on("PUT", "/put/u1", FakeReply::raw(200));
    backend.on("PUT", "/api/v1/guilds/30/pictures/icon", FakeReply::json(200, "{}"));
    dialog->choose(std::nullopt);
    dialog->nameField()->setText("Crew");
    dialog->setIcon(QByteArray("picture"));
    QSignalSpy closed(dialog.get(), &CreateServerDialog::closeRequested);
    runTask(dialog->create(), 5000);
    ASSERT_EQ(closed.size(), 1) << "a made server never leaves Create server to press again";
    // A failure after the create travels out as the notice in the signal; with everything well the
    // notice is empty.
    EXPECT_EQ(!closed[0][0].toString().isEmpty(), c.told);
    EXPECT_EQ(creates().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialog, CreateServerAfter, testing::ValuesIn(kAfter), CaseName());

TEST_F(CreateServer, WithoutIconNoPictureIsSent)
{
    open();
    backend.once("POST", "/api/v1/guilds", FakeReply::json(200, kCreated));
    dialog->choose(std::nullopt);
    dialog->nameField()->setText("Crew");
    runTask(dialog->create());
    // The call that sets a picture ends in /pictures/icon, so no request path may contain "icon"
    // when none was chosen.
    for (const FakeRequest &request : backend.requests())
        EXPECT_FALSE(request.path.contains("icon")) << request.path.toStdString();
}

TEST_F(CreateServer, EnterTwiceCreatesOnce)
{
    open();
    // The delay keeps the first create in flight while the second Enter arrives. With an immediate
    // answer the test could pass without the dialog guarding against a repeat.
    backend.once("POST", "/api/v1/guilds", FakeReply::json(200, kCreated).delayed(100ms));
    dialog->choose(std::nullopt);
    dialog->nameField()->setText("Crew");
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    // Attaching the spy after the keys is early enough, as the answer that closes the dialog is
    // still 100 ms away.
    QSignalSpy closed(dialog.get(), &CreateServerDialog::closeRequested);
    ASSERT_TRUE(closed.wait(3000));
    EXPECT_EQ(creates().size(), 1);
}

// Builds the dialog by hand, because open() waits for two templates that do not come here. The
// good answer is scripted before the click, so the retry meets it.
TEST_F(CreateServer, FailedTemplatesOfferRetry)
{
    backend.on("GET", "/api/v1/guild-templates", FakeReply::json(503, R"({"error":"unavailable"})"));
    dialog = std::make_unique<CreateServerDialog>(*store, &window);
    dialog->show();
    ASSERT_TRUE(waitUntil([&] { return labelled<QPushButton>(dialog.get(), L10n::of().retry()) != nullptr; }));
    backend.on("GET", "/api/v1/guild-templates", FakeReply::json(200, kTemplates));
    labelled<QPushButton>(dialog.get(), L10n::of().retry())->click();
    EXPECT_TRUE(waitUntil([&] { return dialog->templates().size() == 2; }));
}

namespace {

// A channel as it stands in a template, and the line of notes the preview shows for it.
struct NotesCase
{
    const char *name;
    const char *channel;
    const char *notes;   // English
};

// A see list matters only when private is true, and an empty one leaves the owner. Role keys are
// shown by name where the template defines them: "m" becomes Mods, while the undefined "zz" stays
// as it is. For write, an empty list restricts and null does not. Several notes are joined by a
// middle dot.
const NotesCase kNotes[] = {
    {"plain", R"({"kind":"text","name":"a"})", ""},
    {"private_for_the_owner", R"({"kind":"text","private":true,"see":[]})", "seen by owner only"},
    {"private_for_roles", R"({"kind":"voice","private":true,"see":["m","zz"]})", "seen by Mods, zz"},
    {"see_ignored_when_public", R"({"kind":"text","see":["m"]})", ""},
    {"owner_writes", R"({"kind":"text","write":[]})", "owner only write"},
    {"null_write", R"({"kind":"text","write":null})", ""},
    {"slow_and_limit", R"({"kind":"voice","slow_seconds":30,"voice_limit":5})", "every 30 s · up to 5"},
    {"zeroes_say_nothing", R"({"kind":"voice","slow_seconds":0,"voice_limit":0})", ""},
};

} // namespace

class TemplateNotes : public testing::TestWithParam<NotesCase> {};

TEST_P(TemplateNotes, TellAccessAndLimits)
{
    const TemplatePreview preview(JsonValue::parse(R"({"roles":[{"key":"m","name":"Mods"}]})"));
    // The expected text is read as UTF-8 because the middle dot lies outside ASCII.
    EXPECT_EQ(TemplateInside::notesOf(preview, JsonValue::parse(GetParam().channel)), QString::fromUtf8(GetParam().notes));
}

INSTANTIATE_TEST_SUITE_P(Preview, TemplateNotes, testing::ValuesIn(kNotes), CaseName());

TEST(TemplatePreviewLooks, IconsAndColours)
{
    EXPECT_EQ(TemplateInside::iconOf(JsonValue::parse(R"({"kind":"voice","private":true})")), QStringLiteral("volume-lock"));
    // Only voice has its own icon here; a category shares the hash with its locked form.
    EXPECT_EQ(TemplateInside::iconOf(JsonValue::parse(R"({"kind":"category","private":true})")), QStringLiteral("hash-lock"));
    EXPECT_EQ(TemplateInside::iconOf(JsonValue::parse(R"({"kind":"category"})")), QStringLiteral("hash"));
    const TarvolinPalette &palette = TarvolinPalette::light();
    EXPECT_EQ(TemplateInside::colourOf(JsonValue::parse(R"({"color":"#ff0080"})"), palette), QColor(255, 0, 128));
    // A colour needs a leading # or x, then six hex digits in either case: ff, 00 and 80 give 255,
    // 0 and 128. Anything else falls back to the muted text colour, including the bare digits, the
    // g, and the plus sign that ordinary number parsing would accept.
    EXPECT_EQ(TemplateInside::colourOf(JsonValue::parse(R"({"color":"xFF0080"})"), palette), QColor(255, 0, 128));
    EXPECT_EQ(TemplateInside::colourOf(JsonValue::parse(R"({"color":"ff0080"})"), palette), palette.textMuted);
    EXPECT_EQ(TemplateInside::colourOf(JsonValue::parse(R"({"color":"#ff00g0"})"), palette), palette.textMuted);
    EXPECT_EQ(TemplateInside::colourOf(JsonValue::parse(R"({"color":"#+f0080"})"), palette), palette.textMuted);
}

class TemplatePage : public ServersFixture {};

TEST_F(TemplatePage, SavesThePrettyFileOrSaysWhatFailed)
{
    readyWith(serverJson("1", R"("manageServer")"));
    backend.on("GET", "/api/v1/guilds/10/template", FakeReply::json(200, R"({"format":"tarvolin-server-template","version":1})"));
    QTemporaryDir saves;
    QString asked;
    QString place = saves.filePath("den.tarvolin.json");
    QWidget window;
    window.show();
    // The last argument stands in for the save dialog: it records the suggested name and returns a
    // chosen path. It captures by reference, so changing place below steers the second download.
    ServerTemplatePage page(*store, "10", "Den!", &window, [&](QWidget *, QString suggested) -> QCoro::Task<std::optional<QString>> {
        asked = suggested;
        co_return QString(place);   // a copy: returning the reference would move out of it
    });
    runTask(page.download());
    // The suggestion comes from the server name "Den!", lowered and without the exclamation mark.
    EXPECT_EQ(asked, QStringLiteral("den.tarvolin.json"));
    QFile saved(place);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The server's compact JSON is saved indented by two spaces, with no newline at the end.
    EXPECT_EQ(saved.readAll(), QByteArray("{\n  \"format\": \"tarvolin-server-template\",\n  \"version\": 1\n}"));
    EXPECT_TRUE(page.downloadButton()->isEnabled());
    // The folders do not exist, so the file cannot be opened for writing. The button must be
    // usable again after a failure as well.
    place = saves.filePath("no/such/folder/x.json");
    runTask(page.download());
    EXPECT_TRUE(page.downloadButton()->isEnabled());
}

} // namespace tarvolin
