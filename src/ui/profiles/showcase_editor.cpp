/*
 * Turns a showcase value into a column of blocks, and what the user does there into a new value.
 * follow() stores the value, reduces it to a Shape and rebuilds the blocks when that Shape
 * differs; changed texts alone just refill the fields. Edits are worked out from m_shown and leave
 * through edit(), which does not touch m_shown, so the owner has to hand the result back through
 * follow() before the form shows it. Picking a game is asynchronous: pickThen() waits for the
 * chosen id and applies it to the value shown by then.
 */
#include "ui/profiles/showcase_editor.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/bone.h"
#include "ui/common/icon_action.h"
#include "design_system/icon.h"
#include "ui/profiles/online_chart.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/showcase_block.h"
#include "ui/profiles/showcase_games.h"
#include "ui/settings/settings_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

namespace showcase_edit {

Showcase pickFavorite(const Showcase &showcase, const QString &gameId)
{
    return showcase.copyWith({.favorite = std::optional(gameId)});
}

Showcase changeFavorite(const Showcase &showcase, const QString &gameId)
{
    // An unset favourite equals no id and falls through. With "a" set, picking "a" again returns
    // here and so keeps its note, which the line below would empty.
    if (showcase.favorite == gameId)
        return showcase;
    return showcase.copyWith({.favorite = std::optional(gameId), .note = QString()});
}

Showcase removeFavorite(const Showcase &showcase)
{
    return showcase.copyWith({.favorite = std::optional<QString>()});
}

Showcase setNote(const Showcase &showcase, const QString &note)
{
    return showcase.copyWith({.note = note});
}

Showcase addPlaying(const Showcase &showcase, const QString &gameId)
{
    // The list can change while the picker is open, so the limit and the duplicate test are made
    // here on the current value, not just when the button is built. In both cases the showcase
    // comes back as it was, and pickThen() still sends it on.
    if (showcase.playing.size() >= playingMost
        || std::ranges::any_of(showcase.playing, [&](const PlayingGame &game) { return game.game == gameId; }))
        return showcase;
    QList<PlayingGame> playing = showcase.playing;
    playing.append({.game = gameId, .role = QString()});
    return showcase.copyWith({.playing = playing});
}

Showcase setRole(const Showcase &showcase, const QString &gameId, const QString &role)
{
    QList<PlayingGame> playing = showcase.playing;
    for (PlayingGame &game : playing) {
        // An id that is not listed matches nothing, and the copy goes out with the same entries.
        if (game.game == gameId)
            game.role = role;
    }
    return showcase.copyWith({.playing = playing});
}

Showcase removePlaying(const Showcase &showcase, const QString &gameId)
{
    QList<PlayingGame> playing = showcase.playing;
    playing.removeIf([&](const PlayingGame &game) { return game.game == gameId; });
    return showcase.copyWith({.playing = playing});
}

Showcase addWanted(const Showcase &showcase, const QString &gameId)
{
    // The same guard as in addPlaying(): with wantedMost games listed, or this one among them, the
    // value comes back unchanged.
    if (showcase.wanted.size() >= wantedMost || showcase.wanted.contains(gameId))
        return showcase;
    return showcase.copyWith({.wanted = showcase.wanted + QStringList{gameId}});
}

Showcase removeWanted(const Showcase &showcase, const QString &gameId)
{
    QStringList wanted = showcase.wanted;
    wanted.removeAll(gameId);
    return showcase.copyWith({.wanted = wanted});
}

}  // namespace showcase_edit

namespace {

QLineEdit *lineField(const QString &hint, int limit, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    // QLineEdit applies this limit to setText() as well as to typing.
    field->setMaxLength(limit);
    return field;
}

QWidget *countOf(qsizetype count, int most)
{
    // Made without a parent; the layout of the block it is handed to takes it over.
    return new ThemedLabel(QStringLiteral("%1 / %2").arg(count).arg(most), tokens::bodySmall, &TarvolinPalette::textMuted);
}

// Lays its widgets out in a column without margins, `gap` apart.
QVBoxLayout *columnIn(QWidget *widget, int gap)
{
    // Built with the widget as parent, the layout becomes that widget's own. A widget holds one
    // layout, so do not call this twice for the same one.
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    return column;
}

// The buttons over the favourite's art: white on a dark veil.
QPushButton *onArt(const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setMinimumHeight(onArtHeight);
    // Fixed colours rather than the palette's, because the art behind stays dark in any theme. The
    // veil is the tone of favouriteShade() in showcase_games.cpp, here at 153 of 255, or 60%.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(10, 8, 14, 153); border: none;"
                                         " border-radius: 6px; padding: 0 12px; }"));
    return button;
}

}  // namespace

// Builds no blocks yet: the first follow() does that. The workspace is kept by reference and must
// outlive the editor, and `change` and `retry` are called without a test, so both must be
// callable.
ShowcaseEditor::ShowcaseEditor(Workspace &workspace, std::function<void(Showcase)> change, std::function<void()> retry,
                               GamePick pick, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_change(std::move(change)), m_retry(std::move(retry)), m_pick(std::move(pick))
{
    m_column = columnIn(this, 0);
    m_note = lineField(L10n::of().favouriteNoteHint(), noteLimit, this);
    m_note->hide();
    // textEdited comes from the user's typing but not from setText(), so follow() can refill the
    // field without sending an edit back out.
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_shown)
            edit(showcase_edit::setNote(*m_shown, text));
    });
}

// Without a showcase just `failed` counts, which tells the placeholder from the retry view; with
// one, `failed` is ignored. The note and the roles are left out on purpose: were they part of the
// Shape, each typed letter would rebuild the blocks and take the focus from the field.
ShowcaseEditor::Shape ShowcaseEditor::shapeOf(const std::optional<Showcase> &showcase, bool failed)
{
    if (!showcase)
        return {.failed = failed};
    Shape shape{.loaded = true, .favorite = showcase->favorite, .wanted = showcase->wanted,
                .showOnline = showcase->showOnline, .hours = bool(showcase->online)};
    for (const PlayingGame &game : showcase->playing)
        shape.playing.append(game.game);
    return shape;
}

void ShowcaseEditor::follow(const std::optional<Showcase> &showcase, bool failed)
{
    // Both m_shown and m_shape must be set before rebuild(), since the make functions read them.
    // m_shape starts empty and differs from any Shape, so the first call builds the blocks.
    m_shown = showcase;
    const Shape shape = shapeOf(showcase, failed);
    if (shape != m_shape) {
        m_shape = shape;
        rebuild();
    }
    if (!showcase)
        return;
    // When the user's own edit comes back the texts are equal and the field is left alone; an
    // unneeded setText() would move the cursor to the end in the middle of typing.
    if (m_note->text() != showcase->favoriteNote)
        m_note->setText(showcase->favoriteNote);
    for (const PlayingGame &game : showcase->playing) {
        // Also refills the field of a game that was removed and added again: the kept field may
        // still hold "healer" while the new entry has an empty role.
        QLineEdit *field = roleFieldOf(game.game);
        if (field->text() != game.role)
            field->setText(game.role);
    }
}

void ShowcaseEditor::rebuild()
{
    // The fields outlive the blocks they stand in.
    m_note->hide();
    // Moved out before the old content goes, because a widget deletes its children with it.
    // m_roles and m_note would otherwise point at deleted fields.
    m_note->setParent(this);
    for (QLineEdit *field : std::as_const(m_roles)) {
        field->hide();
        field->setParent(this);
    }
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        // Deleted later rather than at once: a rebuild can start from a click on a button inside
        // this content, if the owner answers the edit with follow() straight away, and that
        // button's signal is then still running.
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    QVBoxLayout *blocks = columnIn(m_content, showcaseGap);
    if (!m_shown) {
        blocks->addWidget(makeWaiting());
    } else {
        blocks->addWidget(makeFavorite());
        blocks->addWidget(makePlaying());
        blocks->addWidget(makeWanted());
        blocks->addWidget(makeOnline());
        blocks->addWidget(makeAchievements());
    }
    m_column->addWidget(m_content);
}

// Used while m_shown is empty. Reads m_shape, so follow() must have set it: not failed gives three
// grey blocks, failed gives the message with a retry button.
QWidget *ShowcaseEditor::makeWaiting()
{
    const L10n &l10n = L10n::of();
    auto *box = new QWidget;
    QVBoxLayout *column = columnIn(box, showcaseGap);
    if (!m_shape->failed) {
        for (const int height : {200, 140, 120})
            column->addWidget(new Bone(std::nullopt, height, blockRadius, false, box));
        return box;
    }
    auto *text = settingsLabel(l10n.showcaseDidntLoad(), tokens::labelLarge, &TarvolinPalette::textMuted, box);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *retry = new QPushButton(l10n.tryAgain(), box);
    setLook(retry, looks::outlined);
    connect(retry, &QPushButton::clicked, this, [this] { m_retry(); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return box;
}

// Has two forms: without a favourite, a titled block with the hint and, given m_pick, the pick
// button; with one, the game's tile and the note field under it. The note field joins the layout
// in the second form alone and otherwise stays hidden in the editor.
QWidget *ShowcaseEditor::makeFavorite()
{
    const L10n &l10n = L10n::of();
    if (!m_shown->favorite) {
        auto *body = new QWidget;
        QVBoxLayout *column = columnIn(body, showcaseGap);
        column->addWidget(showcaseHint(l10n.favouriteGameHint(), body));
        if (m_pick)
            column->addWidget(addButton(l10n.pickAGame(), &showcase_edit::pickFavorite), 0, Qt::AlignLeft);
        return new ShowcaseBlock(l10n.favouriteGame(), body, nullptr);
    }
    auto *box = new QWidget;
    QVBoxLayout *column = columnIn(box, cardGap);
    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (m_pick) {
        QPushButton *change = onArt(l10n.change(), actions);
        connect(change, &QPushButton::clicked, this, [this] {
            // Runs in m_tasks because the pick ends long after this click has returned.
            m_tasks.start([&] { return pickThen(&showcase_edit::changeFavorite); }, QStringLiteral("profiles: pick a game"));
        });
        row->addWidget(change);
    }
    QPushButton *remove = onArt(l10n.remove(), actions);
    // m_shown can be read without a test here: this button is built when a showcase is shown, and
    // losing the showcase changes the Shape and replaces the blocks.
    connect(remove, &QPushButton::clicked, this, [this] { edit(showcase_edit::removeFavorite(*m_shown)); });
    row->addWidget(remove);
    column->addWidget(new FavoriteBlock(m_ws, *m_shown->favorite, m_shown->favoriteNote.trimmed(), actions, box));
    m_note->setParent(box);
    // setParent() hides a widget, and rebuild() hid this one too, so it has to be shown again.
    m_note->show();
    column->addWidget(m_note);
    return box;
}

QWidget *ShowcaseEditor::makePlaying()
{
    const L10n &l10n = L10n::of();
    auto *body = new QWidget;
    QVBoxLayout *column = columnIn(body, 16);
    if (m_shown->playing.isEmpty())
        column->addWidget(showcaseHint(l10n.playingNowHint(), body));
    for (const PlayingGame &game : m_shown->playing) {
        auto *editorRow = new QWidget;
        auto *row = new QHBoxLayout(editorRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(cardGap);
        // Borrows the game's lasting field for this row; rebuild() takes it back before the row is
        // deleted.
        QLineEdit *field = roleFieldOf(game.game);
        field->setParent(editorRow);
        field->show();
        row->addWidget(field, 1);
        // The id is copied into the handler, as `game` refers to an entry that is gone once
        // m_shown is replaced.
        row->addWidget(new IconAction(QStringLiteral("close"), l10n.remove(), [this, id = game.game] {
            edit(showcase_edit::removePlaying(*m_shown, id));
        }, {}, false, editorRow));
        column->addWidget(new PlayingRow(m_ws, game.game, game.role, editorRow, body));
    }
    // At the limit the button is left out; addPlaying() tests the limit again when the pick
    // arrives.
    if (m_pick && m_shown->playing.size() < playingMost)
        column->addWidget(addButton(l10n.addAGame(), &showcase_edit::addPlaying), 0, Qt::AlignLeft);
    return new ShowcaseBlock(l10n.playingNow(), body, countOf(m_shown->playing.size(), playingMost));
}

QWidget *ShowcaseEditor::makeWanted()
{
    const L10n &l10n = L10n::of();
    auto *body = new QWidget;
    QVBoxLayout *column = columnIn(body, showcaseGap);
    // The grid appears once there is something to list. Its callback gives the id of the card
    // whose remove button was pressed, and the removal starts from the value shown at that moment.
    if (m_shown->wanted.isEmpty())
        column->addWidget(showcaseHint(l10n.wantToTryHint(), body));
    else
        column->addWidget(new WantedGrid(m_ws, m_shown->wanted, [this](const QString &id) {
            edit(showcase_edit::removeWanted(*m_shown, id));
        }, body));
    if (m_pick && m_shown->wanted.size() < wantedMost)
        column->addWidget(addButton(l10n.addAGame(), &showcase_edit::addWanted), 0, Qt::AlignLeft);
    return new ShowcaseBlock(l10n.wantToTry(), body, countOf(m_shown->wanted.size(), wantedMost));
}

QWidget *ShowcaseEditor::makeOnline()
{
    const L10n &l10n = L10n::of();
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(showcaseGap);
    auto *toggle = new QCheckBox(trailing);
    // Set before the signal is connected, since otherwise building a block with the box ticked
    // would itself send an edit.
    toggle->setChecked(m_shown->showOnline);
    toggle->setAccessibleName(l10n.showToOthers());
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { edit(m_shown->copyWith({.showOnline = on})); });
    row->addWidget(toggle, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(settingsLabel(l10n.showToOthers(), tokens::labelLarge, &TarvolinPalette::text, trailing));
    texts->addWidget(settingsLabel(l10n.showOnlineHint(), tokens::labelMedium, &TarvolinPalette::textMuted, trailing));
    row->addLayout(texts, 1);
    // Without hours the chart gets a default OnlineHours, so the block and its toggle are there
    // either way.
    return new OnlineChart(m_shown->online.value_or(OnlineHours{}), trailing);
}

QWidget *ShowcaseEditor::makeAchievements()
{
    const L10n &l10n = L10n::of();
    return new ShowcaseBlock(l10n.achievements(), showcaseHint(l10n.achievementsHint()),
                             new ThemedLabel(l10n.soon(), tokens::bodySmall, &TarvolinPalette::textMuted));
}

// Gives a button that picks a game and then runs `apply` on the showcase and the picked id. It
// comes without a parent, so the caller has to put it into a layout.
QWidget *ShowcaseEditor::addButton(const QString &label, std::function<Showcase(const Showcase &, const QString &)> apply)
{
    auto *button = new QPushButton(label);
    setLook(button, looks::outlined);
    TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("plus"), TarvolinTheme::paletteOf(this).text));
    connect(button, &QPushButton::clicked, this, [this, apply = std::move(apply)] {
        // pickThen() takes `apply` by value and its coroutine keeps that copy, so the pick can
        // finish even if a rebuild has deleted this button meanwhile.
        m_tasks.start([&] { return pickThen(apply); }, QStringLiteral("profiles: pick a game"));
    });
    return button;
}

// Gives the one field kept for this game, making it at first use. It starts hidden under the
// editor until makePlaying() places it, and stays in m_roles when the game is removed, so adding
// the game again finds it.
QLineEdit *ShowcaseEditor::roleFieldOf(const QString &gameId)
{
    if (QLineEdit *field = m_roles.value(gameId))
        return field;
    QLineEdit *field = lineField(L10n::of().playingRoleHint(), roleLimit, this);
    field->hide();
    connect(field, &QLineEdit::textEdited, this, [this, gameId](const QString &text) {
        if (m_shown)
            edit(showcase_edit::setRole(*m_shown, gameId, text));
    });
    m_roles.insert(gameId, field);
    return field;
}

// The way out for each edit. m_shown keeps its old value until the owner calls follow(), and a
// further edit before that starts from the old value again.
void ShowcaseEditor::edit(Showcase showcase)
{
    m_change(std::move(showcase));
}

QCoro::Task<> ShowcaseEditor::pickThen(std::function<Showcase(const Showcase &, const QString &)> apply)
{
    QPointer self(this);
    const std::optional<QString> picked = co_await m_pick(this);
    // The editor may be deleted during the wait, so `self` is tested before any member is read. A
    // pick closed without a choice, or a showcase that has gone since, ends without an edit.
    if (!self || !picked || !m_shown)
        co_return;
    // Reads m_shown after the wait, so edits made while the picker was open are kept.
    edit(apply(*m_shown, *picked));
}

} // namespace tarvolin
