/*
 * Lists a server's sounds as table rows and lets each one be played, renamed, given another emoji
 * or deleted in place. Store changes, resizes and rename steps all lead to refresh(), which hands
 * the page a text of what the rows draw together with a callback that builds them anew. What must
 * outlast a rebuild is therefore kept in the page and not in a row: the id being renamed, the
 * typed draft and the mark of the playing sound. Playback is ended by a timer set to the part's
 * length, and the token in m_mark tells whether a clip that has just started is still the wanted
 * one.
 */
#include "ui/server_expressions/sound_settings.h"

#include "api/models/expressions.h"
#include "api/models/sound_times.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/sounds/sound_address.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/modal_layer.h"
#include "ui/common/toast.h"
#include "ui/common/ui_logging.h"
#include "ui/common/width_bands.h"
#include "ui/expressions/expression_picker.h"
#include "ui/server_expressions/emoji_box.h"
#include "ui/server_expressions/expression_blocks.h"
#include "ui/server_expressions/expression_rules.h"
#include "ui/server_expressions/play_button.h"
#include "ui/server_expressions/server_expressions_metrics.h"
#include "ui/server_expressions/sound_dialog.h"
#include "ui/server_expressions/sound_trim_rules.h"
#include "ui/settings/settings_text.h"
#include "ui/text/emoji_forms.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>

namespace tarvolin {

using namespace server_expressions_metrics;

namespace {

// The tile emoji of a row: a tap picks another, which is saved at once.
class TileCell : public QWidget
{
public:
    TileCell(Workspace &workspace, const QString &guildId, const QString &emoji, std::function<void(QString)> onPick,
             QWidget *parent)
        : QWidget(parent), m_ws(workspace), m_onPick(std::move(onPick))
    {
        setFixedSize(tileCell, tileCell);
        setCursor(Qt::PointingHandCursor);
        auto *tile = new TileEmoji(workspace, guildId, emoji, tileEmoji, this);
        tile->move((tileCell - tileEmoji) / 2, (tileCell - tileEmoji) / 2);
        // The tile lets mouse events through, so the release reaches this cell and opens the
        // picker.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_current = emoji;
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // The callback and the emoji are copied into the lambda instead of capturing this, because
        // a refresh can replace the row, and this cell with it, while the picker is open.
        showExpressionPicker(this, m_ws, {.onEmoji = [onPick = m_onPick, current = m_current](const PickedEmoji &picked) {
                                 onPick(pickedText(picked, current, true));
                             }});
    }

private:
    Workspace &m_ws;
    std::function<void(QString)> m_onPick;
    QString m_current;
};

} // namespace

SoundSettings::SoundSettings(Workspace &workspace, ClipPlayer &clips, QString guildId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_clips(clips), m_guildId(std::move(guildId))
{
    const L10n &l10n = L10n::of();
    auto *head = new ExpressionHead(l10n.sounds(), l10n.soundPageHint(), l10n.addSound(), [this] {
        m_tasks.start([this] { return add(); }, QStringLiteral("sound page: add"));
    });
    m_page = ExpressionPage::filling(this, head);
    m_playEnd.setSingleShot(true);
    connect(&m_playEnd, &QTimer::timeout, this, [this] {
        // The button is found through the mark, so it has to be reset before the mark is cleared.
        // m_stop is dropped without being called, as the part has run its length by now.
        showPlaying(m_mark.playing(), false);
        m_mark.clear();
        m_stop = {};
    });
    followExpressions(m_ws, m_guildId, this, [this] { refresh(); });
    // Fills the page for the first time; later calls come from the follower above, from resizes
    // and from the rename steps.
    refresh();
}

SoundSettings::~SoundSettings()
{
    // The player is held by reference and does not go away with the page, so a part still sounding
    // is stopped here. m_stop is empty when nothing plays.
    if (m_stop)
        m_stop();
}

void SoundSettings::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width band is part of shape(), so a resize that crosses it gives a different shape and
    // with it rows with more or fewer columns.
    refresh();
}

QString SoundSettings::shape() const
{
    // The empty text stands for expressions that are not held yet. The "loaded" line put before
    // everything else keeps a loaded server without sounds apart from that.
    if (!m_ws.servers().expressions().contains(m_guildId))
        return {};
    // The id being renamed belongs to the shape, so starting or ending a rename changes it. The
    // draft is left out on purpose of the comparison: typing must not replace the editor under the
    // cursor.
    QStringList parts{width_bands::isNarrow(window()->width()) ? QStringLiteral("narrow") : QStringLiteral("wide"),
                      m_editing};
    const Expressions &held = m_ws.servers().expressionsOf(m_guildId);
    // A sound with id 7, name Horn, no emoji, author Ann and a part from 500 to 2300 adds
    // "7:Horn::Ann:1800".
    for (const ServerSound &sound : held.sounds)
        parts << sound.id + u':' + sound.name + u':' + sound.emoji + u':' + sound.authorName + u':'
                     + QString::number(sound.endMs - sound.startMs);
    // Tile emoji of the server's own are drawn from its emoji.
    for (const ServerEmoji &emoji : held.emojis)
        parts << emoji.id + u':' + emoji.url;
    return QStringLiteral("loaded\n") + parts.join(u'\n');
}

void SoundSettings::refresh()
{
    const QList<ServerSound> &sounds = m_ws.servers().expressionsOf(m_guildId).sounds;
    const bool remade = m_page->follow(shape(), int(sounds.size()), expression_limits::sounds, [&] {
        // These point into the rows about to be replaced, so they are emptied first; makeRow()
        // fills them again while the new rows are built.
        m_editor = nullptr;
        m_playButtons.clear();
        const bool narrow = width_bands::isNarrow(window()->width());
        QList<QWidget *> rows;
        for (const ServerSound &sound : sounds)
            rows.append(makeRow(sound, narrow));
        const L10n &l10n = L10n::of();
        m_page->showRows(rows, sounds.isEmpty() ? new EmptyState(QStringLiteral("audio-lines"), l10n.serverHasNoSounds(),
                                                                 l10n.soundsHeardInVoice())
                                                : nullptr);
    });
    // Focus goes to the editor after the rows have been handed to the page, and only after a
    // rebuild, so that a refresh which changed nothing does not pull the focus from elsewhere.
    if (remade && m_editor)
        m_editor->setFocus();
}

QWidget *SoundSettings::makeRow(const ServerSound &sound, bool narrow)
{
    const L10n &l10n = L10n::of();
    auto *row = new TableRow;
    // The state comes from m_mark, so a row rebuilt during playback still shows its sound as
    // playing. The lambdas of this row copy the sound, because the reference points into the
    // store's list, which can change while the row is shown.
    auto *play = new PlayButton(sound.id == m_mark.playing(), l10n.listenToNamed(sound.name),
                                [this, sound] { SoundSettings::play(sound); }, row);
    m_playButtons.insert(sound.id, play);
    row->addCell(play, playCell);
    row->addCell(new TileCell(m_ws, m_guildId, sound.emoji, [this, sound](QString emoji) { save(sound, emoji); }, row),
                 tileCell);
    const bool editing = sound.id == m_editing;
    if (editing) {
        // Starts from the draft and not from the sound's name: when a store change or a resize
        // rebuilds the rows during a rename, the text typed so far is kept.
        m_editor = new RenameBox(m_draft, QString(), row);
        connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft = text; });
        connect(m_editor, &RenameBox::submitted, this, [this, sound] { save(sound); });
        connect(m_editor, &RenameBox::cancelled, this, [this] {
            m_editing.clear();
            refresh();
        });
        row->addCell(m_editor, std::nullopt);
    } else {
        row->addCell(new ElidedLabel(sound.name, rowName, &TarvolinPalette::text, row), std::nullopt);
    }
    // The narrow band has neither the length nor the author column, and so no key hint during a
    // rename either.
    if (!narrow) {
        row->addCell(new ThemedLabel(soundClock(l10n, sound.endMs - sound.startMs), meta, &TarvolinPalette::textMuted,
                                     row),
                     soundLength);
        row->addCell(editing ? new ThemedLabel(l10n.enterEsc(), meta, &TarvolinPalette::textMuted, row)
                             : byLine(sound.authorName, sound.createdAt, row),
                     soundBy);
    }
    row->addCell(rowActions(editing, sound.name,
                            {.save = [this, sound] { save(sound); },
                             .rename = [this, sound] {
                                 // The draft and the id are set before refresh(), since makeRow()
                                 // reads both to build the editor.
                                 m_draft = sound.name;
                                 m_editing = sound.id;
                                 refresh();
                             },
                             .remove = [this, sound] {
                                 m_tasks.start([this, sound] { return remove(sound); },
                                               QStringLiteral("sound page: delete"));
                             }},
                            row),
                 0);
    return row;
}

void SoundSettings::stopPlaying()
{
    // m_stop is emptied before the function runs, so it cannot be called twice. The mark is left
    // as it is, because play() still needs it to tell a stop from a switch.
    if (ClipPlayer::Stop stop = std::exchange(m_stop, {}))
        stop();
    m_playEnd.stop();
}

void SoundSettings::showPlaying(const QString &id, bool playing)
{
    // An unknown or empty id, as when nothing plays, yields a null pointer and changes nothing.
    if (PlayButton *button = m_playButtons.value(id))
        button->setPlaying(playing);
}

void SoundSettings::play(const ServerSound &sound)
{
    stopPlaying();
    // A second tap on the playing sound ends here: the sound is already stopped above, and what
    // remains is to reset its button and the mark.
    if (m_mark.playing() == sound.id) {
        showPlaying(sound.id, false);
        m_mark.clear();
        return;
    }
    // Resets the previous row while the mark still names it; begin() below puts the new id in its
    // place.
    showPlaying(m_mark.playing(), false);
    const QUrl address(sound.url, QUrl::StrictMode);
    // The address comes from the server: it is fetched only from the web or this machine.
    if (!isPlayableSoundAddress(address)) {
        m_mark.clear();
        qCDebug(lcUi).noquote() << "sound page: refused the address of sound" << sound.id;
        return;
    }
    const quint64 token = m_mark.begin(sound.id);
    showPlaying(sound.id, true);
    const double volume = m_ws.preferences().soundsVolume() * sound.gain;
    ClipPlayer::Stop stop = m_clips.playPart(sound.startMs, sound.endMs, volume, address);
    // A clip whose row was switched or stopped while it started is stopped at once.
    if (!m_mark.holds(token, sound.id)) {
        if (stop)
            stop();
        return;
    }
    m_stop = std::move(stop);
    // Started last, so no timer runs for an address that was refused or a clip that was given up.
    m_playEnd.start(std::chrono::milliseconds(soundPartMs(sound.startMs, sound.endMs)));
}

void SoundSettings::save(const ServerSound &sound, std::optional<QString> emoji)
{
    // An emoji pick keeps the stored name and ignores the draft. In both cases the open editor is
    // closed below, even one in another row.
    const QString name = emoji ? sound.name : m_draft.trimmed();
    m_editing.clear();
    refresh();
    // With "Horn" stored, a draft of " Horn " trims to the same name and nothing is sent. An emoji
    // pick passes this test whenever the name is not empty.
    if (name.isEmpty() || (!emoji && name == sound.name))
        return;
    m_ws.tasks().start([this, sound, name, emoji] {
        return attempt(this, m_ws.admin().updateSound(m_guildId, sound.id, name, emoji.value_or(sound.emoji)));
    }, QStringLiteral("sound page: save"));
}

// The sound is taken by value, because the coroutine is suspended during the question and a
// reference could dangle by the time it goes on.
QCoro::Task<> SoundSettings::remove(ServerSound sound)
{
    QPointer self(this);
    const L10n &l10n = L10n::of();
    const bool sure = co_await confirm(this, l10n.deleteTheSoundQuestion(sound.name), l10n.itWillBeGoneFromSoundboards(),
                                       l10n.deleteAction());
    // The page may be destroyed while the question is open; the pointer is then null, and no
    // member may be touched.
    if (!self || !sure)
        co_return;
    m_ws.tasks().start([this, sound] { return attempt(this, m_ws.admin().deleteSound(m_guildId, sound.id)); },
                       QStringLiteral("sound page: delete"));
}

QCoro::Task<> SoundSettings::add()
{
    QPointer self(this);
    std::optional<PickedSound> picked = co_await pickSound(this);
    // Choosing a file also suspends, so the page is checked before its members are used. No picked
    // sound means there is nothing to add.
    if (!self || !picked)
        co_return;
    auto *dialog = new SoundDialog(m_ws, m_clips, m_guildId, picked->fileName, std::move(picked->bytes), window());
    co_await showModalOnce(dialog);
}

} // namespace tarvolin
