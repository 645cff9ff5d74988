// A server's settings over the main window of the dev server's demo account: every page of the
// server it owns, and the roles of the one it manages, where the roles above its own are locked;
// the expression pages also with the emoji, stickers and sounds the account has uploaded, and
// their dialogs.
#include "snapshot_account.h"
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "demo_expressions.h"
#include "dev_sounds.h"

#include "api/detach.h"
#include "api/models/expressions.h"
#include "l10n/l10n.h"
#include "state/sounds/clips.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/icon_action.h"
#include "ui/common/picture_cache.h"
#include "ui/server_expressions/emoji_settings.h"
#include "ui/server_expressions/new_emoji_dialog.h"
#include "ui/server_expressions/sound_dialog.h"
#include "ui/server_expressions/sticker_settings.h"
#include "ui/server_settings/server_pages.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_actions.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <array>

namespace tarvolin {

namespace {

// kOwned is the server uploadExpressions fills and the one these scenes show, apart from the
// managed roles. The demo account must be in both servers, because serverSettingsOn first waits
// for a non-null view of the id it is given.
const QString kOwned = QStringLiteral("200");
const QString kManaged = QStringLiteral("600");

// A demo emoji picture by its file name, as PNG bytes `side` pixels square.
QByteArray demoPicture(const char *file, int side)
{
    // A file name the demo set does not have gives empty bytes, so a null image, and the function
    // then returns an empty array.
    const QImage image = QImage::fromData(demo_expressions::picture(QLatin1String(file)).value_or(QByteArray()));
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes straight into `png`, which therefore has to be declared before it and
    // outlive it.
    buffer.open(QIODevice::WriteOnly);
    // KeepAspectRatio fits the picture inside the square: for side 64 a 200 by 100 source would
    // come out as 64 by 32. The callers pass crops of the full side, so the sources have to be
    // square.
    image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
    return png;
}

// One row of the upload tables below. It holds plain C strings so that the tables can be
// constexpr.
struct Upload
{
    // Read as Latin-1 for the emoji and as UTF-8 for the stickers and sounds.
    const char *name;
    const char *picture;   // a demo emoji picture, or a demo sound for the sounds
    // UTF-8. Empty for the custom emoji, whose upload does not read it.
    const char *emoji;
};

// The rename and delete scenes look for `loot` and `wipe` by name, and serverSettingsOn waits for
// exactly as many emoji as there are rows here.
constexpr std::array kEmojis{Upload{"raid_boss", "checkmate.png", ""}, Upload{"loot", "gambit.png", ""},
                             Upload{"tank", "fortress.png", ""},       Upload{"heal_pls", "good_game.png", ""},
                             Upload{"crit", "brilliant.png", ""},      Upload{"wipe", "blunder.png", ""}};
// The number of rows is also the number of stickers serverSettingsOn waits for.
constexpr std::array kStickers{Upload{"Pull!", "brilliant.png", "\u2694\ufe0f"},
                               Upload{"Loot time", "gambit.png", "\U0001f4b0"},
                               Upload{"Need a healer", "good_game.png", "\U0001fa79"},
                               Upload{"Wipe again", "blunder.png", "\U0001f480"}};
// soundDelete finds its row by the name "Wipe", so a change of that name has to be made there too.
constexpr std::array kSounds{Upload{"Raid horn", "chime.wav", "\U0001f4ef"},
                             Upload{"Loot drop", "tada.wav", "\U0001f4b0"},
                             Upload{"Wipe", "boing.wav", "\U0001f480"}};

// Uploads the owned server's emoji, stickers and sounds as its admin would, one after another.
QCoro::Task<> uploadExpressions(Workspace &workspace, std::shared_ptr<bool> done)
{
    // The reference is used again after every co_await, so the workspace has to live until the
    // last upload has ended.
    ServerAdmin &admin = workspace.admin();
    try {
        for (const Upload &emoji : kEmojis) {
            // The temporary arguments end with this statement, before the task is awaited on the
            // next one. The crop of 64 covers the whole picture, which is scaled to 64 just
            // before.
            QCoro::Task<> upload = admin.createEmoji(kOwned, demoPicture(emoji.picture, 64), QLatin1String(emoji.name),
                                                     Crop{.x = 0, .y = 0, .size = 64});
            co_await std::move(upload);
        }
        // Starts once the last emoji is in: each task is awaited before the next is made, so the
        // writes go out in table order.
        for (const Upload &sticker : kStickers) {
            QCoro::Task<> upload = admin.createSticker(kOwned, demoPicture(sticker.picture, 320),
                                                       QString::fromUtf8(sticker.name), QString::fromUtf8(sticker.emoji),
                                                       Crop{.x = 0, .y = 0, .size = 320});
            co_await std::move(upload);
        }
        for (const Upload &sound : kSounds) {
            // A sound takes two calls: the file's bytes go up here, and the string that comes back
            // stands for them in createSound.
            QCoro::Task<std::pair<QString, SoundProbe>> probing =
                admin.probeSound(kOwned, dev_sounds::wav(QLatin1String(sound.picture)).value_or(QByteArray()));
            const std::pair<QString, SoundProbe> probe = co_await std::move(probing);
            // The last argument is the measured length capped at 5000: a sound of 1200 ms keeps
            // 1200, one of 7200 ms gets 5000. The type is spelled out because std::min needs both
            // arguments to be of one type.
            QCoro::Task<> upload = admin.createSound(kOwned, probe.first, QString::fromUtf8(sound.name),
                                                     QString::fromUtf8(sound.emoji), 0,
                                                     std::min<qint64>(probe.second.durationMs, 5000));
            co_await std::move(upload);
        }
    } catch (...) {
        // One failure ends the whole run, and the rows after it are not tried. The flag is still
        // set below, so the caller's first wait ends and its count of the expressions then shows
        // the gap.
        qWarning("snapshot: an expression upload failed");
    }
    *done = true;
}

// The settings of `guildId` on `page`, once the store holds the server's members; `uploaded`
// fills the owned server's expression pages first.
std::unique_ptr<ShellScreen> serverSettingsOn(const QString &guildId, ServerPage page, bool uploaded = false)
{
    // The concrete type is kept through to the callers, which still need shell() to put dialogs
    // over the result.
    auto screen = std::make_unique<ShellScreen>();
    Shell &shell = screen->shell();
    // The view is null until the store has this server, and the settings are opened for it further
    // down.
    SnapshotAccount::waitFor([&] { return shell.workspace().servers().guildView(guildId) != nullptr; }, "the server");
    if (uploaded) {
        // Shared with the coroutine, whose frame holds its own reference, so the flag exists for
        // as long as either side uses it.
        auto done = std::make_shared<bool>(false);
        detach(uploadExpressions(shell.workspace(), done), QStringLiteral("snapshot: uploads"));
        SnapshotAccount::waitFor([&] { return *done; }, "the uploads");
        // A write's refresh that met a running one comes after it.
        SnapshotAccount::waitFor(
            [&] {
                const Expressions &held = shell.workspace().servers().expressionsOf(kOwned);
                // The counts must match exactly, so the server has to start without expressions of
                // its own: with one emoji already there the store would hold 7, not 6. The casts
                // turn the arrays' unsigned sizes into the signed type of the Qt lists.
                return held.emojis.size() == qsizetype(kEmojis.size()) && held.stickers.size() == qsizetype(kStickers.size())
                       && held.sounds.size() == qsizetype(kSounds.size());
            },
            "the uploaded expressions");
    }
    shell.actions().openServerSettings(&shell, guildId);
    // Looked up once, so the dialog has to exist by now: with a null pointer the condition of the
    // next wait can never hold.
    SettingsDialog *dialog = screen->findChild<SettingsDialog *>();
    SnapshotAccount::waitFor([&] { return dialog && dialog->frame().page(); }, "the settings");
    // Pages are chosen by their title in the current language, so the title comes from the same
    // L10n as the dialog's.
    dialog->frame().go(pageTitle(L10n::of(), page));
    SnapshotAccount::waitFor([&] { return shell.workspace().servers().membersOf(guildId) != nullptr; }, "the members");
    // The lists of the moderation pages come from the server: their skeletons go.
    SnapshotAccount::waitFor(
        [&] {
            // Searched again at every poll, because the page can gain or lose skeletons while its
            // list loads. A page without any passes at once, as none_of holds for an empty list; a
            // hidden skeleton that is still a child does not hold it up either.
            const QList<RowsSkeleton *> loading = dialog->frame().page()->findChildren<RowsSkeleton *>();
            return std::none_of(loading.begin(), loading.end(),
                                [&](const RowsSkeleton *rows) { return rows->isVisibleTo(dialog); });
        },
        "the list");
    if (uploaded) {
        // The pictures come from the dev server before the picture is taken.
        const Expressions &held = shell.workspace().servers().expressionsOf(kOwned);
        // The returned picture is dropped; the call is made for its effect on the shared cache.
        for (const ServerEmoji &emoji : held.emojis)
            PictureCache::of().picture(emoji.url, QSize(1, 1));
        for (const ServerSticker &sticker : held.stickers)
            PictureCache::of().picture(sticker.url, QSize(1, 1));
        // The condition never holds, so this is a plain wait of the given length, and its result
        // says nothing.
        SnapshotScene::settle([] { return false; }, 800);
    }
    return screen;
}

const SnapshotScreen overview("server-settings-overview", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Overview);
});
const SnapshotScreen channels("server-settings-channels", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Channels);
});
const SnapshotScreen templatePage("server-settings-template", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Template);
});
const SnapshotScreen roles("server-settings-roles", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Roles);
});
// The same page for the other server, where the account's own role limits what it can change.
const SnapshotScreen managedRoles("server-settings-roles-managed", [](SnapshotScene &) {
    return serverSettingsOn(kManaged, ServerPage::Roles);
});
const SnapshotScreen members("server-settings-members", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Members);
});
const SnapshotScreen invites("server-settings-invites", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Invites);
});
const SnapshotScreen bans("server-settings-bans", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Bans);
});
const SnapshotScreen audit("server-settings-audit", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Audit);
});
// Without `uploaded` nothing is written, so the page shows what the server holds by itself;
// emojiRows is the filled counterpart.
const SnapshotScreen emoji("server-settings-emoji", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Emoji);
});
const SnapshotScreen stickers("server-settings-stickers", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Stickers);
});
const SnapshotScreen sounds("server-settings-sounds", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Sounds);
});

// The expression pages with what the account has uploaded.
const SnapshotScreen emojiRows("server-settings-emoji-rows", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Emoji, true);
});
const SnapshotScreen stickerTiles("server-settings-stickers-tiles", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Stickers, true);
});
const SnapshotScreen soundRows("server-settings-sounds-rows", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Sounds, true);
});

// Presses the row button of the open page named `name`.
void pressRowButton(ShellScreen &screen, const QString &name)
{
    // The search covers the whole window and the first match wins, so the accessible name has to
    // be unique in it, not just on the page.
    const QList<IconAction *> buttons = screen.findChildren<IconAction *>();
    const auto found = std::find_if(buttons.cbegin(), buttons.cend(),
                                    [&](const IconAction *button) { return button->accessibleName() == name; });
    // A missing button is only logged: the scene goes on and is pictured without the press.
    if (found == buttons.cend()) {
        qWarning("snapshot: no row button %s", qPrintable(name));
        return;
    }
    (*found)->click();
    SnapshotScene::settle([] { return false; }, 200);
}

// One emoji renamed in place, and the question before one is deleted.
const SnapshotScreen emojiRename("server-settings-emoji-rename", [](SnapshotScene &) {
    auto screen = serverSettingsOn(kOwned, ServerPage::Emoji, true);
    // The button's accessible name is built from the same translated text, with the emoji's name
    // between colons.
    pressRowButton(*screen, L10n::of().renameNamed(QStringLiteral(":loot:")));
    return screen;
});
const SnapshotScreen emojiDelete("server-settings-emoji-delete", [](SnapshotScene &) {
    auto screen = serverSettingsOn(kOwned, ServerPage::Emoji, true);
    pressRowButton(*screen, L10n::of().deleteNamed(QStringLiteral(":wipe:")));
    return screen;
});
const SnapshotScreen soundDelete("server-settings-sounds-delete", [](SnapshotScene &) {
    auto screen = serverSettingsOn(kOwned, ServerPage::Sounds, true);
    // Sounds are named without colons, unlike the emoji above.
    pressRowButton(*screen, L10n::of().deleteNamed(QStringLiteral("Wipe")));
    return screen;
});

// The picture a file step would hand to an upload dialog: the scaled bytes, a crop over their full
// side and the same bytes decoded.
Fitted fittedPicture(const char *file, int side)
{
    QByteArray bytes = demoPicture(file, side);
    // Decoded before the bytes are moved into the result, which leaves `bytes` without its
    // content.
    const QImage image = QImage::fromData(bytes);
    return Fitted{.bytes = std::move(bytes), .crop = Crop{.x = 0, .y = 0, .size = side}, .image = image};
}

// The last step of an emoji upload, its name taken from the file.
const SnapshotScreen newEmoji("server-settings-emoji-new", [](SnapshotScene &) {
    auto screen = serverSettingsOn(kOwned, ServerPage::Emoji, true);
    // The window is the dialog's parent and so its owner, which is why the pointer is not kept.
    openOver(screen.get(), new NewEmojiDialog(screen->shell().workspace(), kOwned, QStringLiteral("Boss Down.png"),
                                              fittedPicture("brilliant.png", 128), screen.get()));
    return screen;
});

// A new sticker, and a sticker opened from its tile to be changed or deleted.
const SnapshotScreen newSticker("server-settings-sticker-new", [](SnapshotScene &) {
    auto screen = serverSettingsOn(kOwned, ServerPage::Stickers, true);
    // The nullopt stands where an existing sticker would be passed, which makes this the dialog
    // for a new one.
    openOver(screen.get(), new StickerDialog(screen->shell().workspace(), kOwned, QStringLiteral("gg.png"),
                                             fittedPicture("checkmate.png", 320), std::nullopt, screen.get()));
    return screen;
});
const SnapshotScreen editSticker("server-settings-sticker-edit", [](SnapshotScene &) {
    auto screen = serverSettingsOn(kOwned, ServerPage::Stickers, true);
    const QList<ServerSticker> &uploaded = screen->shell().workspace().servers().expressionsOf(kOwned).stickers;
    // With no page or no sticker the edit is skipped, and the picture shows the page without its
    // dialog.
    if (auto *page = screen->findChild<StickerSettings *>(); page && !uploaded.isEmpty())
        page->edit(uploaded.first());
    SnapshotScene::settle([] { return false; }, 200);
    return screen;
});

// A new sound, its file measured by the server.
const SnapshotScreen newSound("server-settings-sound-new", [](SnapshotScene &) {
    // Static because the dialog is given this object and is still open after the function has
    // returned.
    static SilentClips silence;
    auto screen = serverSettingsOn(kOwned, ServerPage::Sounds, true);
    auto *dialog = new SoundDialog(screen->shell().workspace(), silence, kOwned, QStringLiteral("war-cry.wav"),
                                   dev_sounds::wav(QStringLiteral("tada.wav")).value_or(QByteArray()), screen.get());
    openOver(screen.get(), dialog);
    // A fixed wait, in which the server's measurement of the file can arrive.
    SnapshotScene::settle([] { return false; }, 500);
    return screen;
});

} // namespace

} // namespace tarvolin
