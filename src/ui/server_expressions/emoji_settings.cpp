/*
 * Fills the page that lists a server's own emoji, and starts their upload, renaming and deletion.
 * Every redraw goes through refresh(), which hands the page a text of what the rows show and
 * remakes the rows when that text differs from the last one. Because rows are thrown away this
 * way, the id being edited and the text typed so far live in the page object, and each new editor
 * is filled from them. Dialogs run in the page's own task scope, while the writes they lead to go
 * to the workspace's. Nothing here alters the list after a write: the rows change when the store
 * reports a change.
 */
#include "ui/server_expressions/emoji_settings.h"

#include "api/models/expressions.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/elided_label.h"
#include "ui/common/emoji_picture.h"
#include "ui/common/empty_state.h"
#include "ui/common/modal_layer.h"
#include "ui/common/pick_image.h"
#include "ui/common/picture_cache.h"
#include "ui/common/toast.h"
#include "ui/common/width_bands.h"
#include "ui/pictures/fit_dialog.h"
#include "ui/server_expressions/expression_blocks.h"
#include "ui/server_expressions/expression_rules.h"
#include "ui/server_expressions/new_emoji_dialog.h"
#include "ui/server_expressions/server_expressions_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace tarvolin {

using namespace server_expressions_metrics;

namespace {

QString colonForm(const QString &name)
{
    return u':' + name + u':';
}

// The emoji's picture, centred in its cell.
class EmojiCell : public QWidget
{
public:
    // Keeps its own url and name, so that painting does not depend on the emoji it was built from.
    EmojiCell(const ServerEmoji &emoji, QWidget *parent) : QWidget(parent), m_url(emoji.url), m_name(emoji.name)
    {
        setFixedSize(emojiCell, emojiCell);
        setAccessibleName(colonForm(emoji.name));
        // The picture arrives after the first paint.
        connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Dividing by 2.0 keeps the half pixel when the cell and the picture differ by an odd
        // number.
        const QRectF box((width() - emojiPicture) / 2.0, (height() - emojiPicture) / 2.0, emojiPicture, emojiPicture);
        paintEmojiPicture(&p, box, m_url, m_name, this);
    }

private:
    QString m_url;
    QString m_name;
};

// ":name:" with muted colons, and the GIF tag of an animated emoji.
QWidget *nameCell(const ServerEmoji &emoji, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(new ThemedLabel(QStringLiteral(":"), tokens::labelLarge, &TarvolinPalette::textMuted, cell));
    auto *name = new ElidedLabel(emoji.name, rowName, &TarvolinPalette::text, cell);
    name->setObjectName(QStringLiteral("emojiName"));
    line->addWidget(name, 0);
    line->addWidget(new ThemedLabel(QStringLiteral(":"), tokens::labelLarge, &TarvolinPalette::textMuted, cell));
    if (emoji.animated)
        line->addWidget(new ThemedLabel(L10n::of().animatedTag(), tag, &TarvolinPalette::textMuted, cell));
    // Takes the spare width, so the closing colon stays against a short name instead of drifting
    // to the cell's end.
    line->addStretch();
    return cell;
}

} // namespace

EmojiSettings::EmojiSettings(Workspace &workspace, QString guildId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_guildId(std::move(guildId))
{
    const L10n &l10n = L10n::of();
    auto *head = new ExpressionHead(l10n.emoji(), l10n.emojiPageHint(), l10n.uploadEmoji(), [this] {
        m_tasks.start([this] { return add(); }, QStringLiteral("emoji page: upload"));
    });
    // Has to come before the first refresh(): m_page has no initial value and refresh() calls
    // through it.
    m_page = ExpressionPage::filling(this, head);
    followExpressions(m_ws, m_guildId, this, [this] { refresh(); });
    // The subscription reports later changes only, so the first fill needs this call.
    refresh();
}

void EmojiSettings::resizeEvent(QResizeEvent *event)
{
    // Refreshing on every resize is affordable because the width enters shape() only as narrow or
    // wide; the rows are remade when the window crosses from one to the other.
    QWidget::resizeEvent(event);
    refresh();
}

// The text by which refresh() tells whether the rows are out of date. Whatever a row shows must be
// part of it, or a change to that alone stays undrawn. m_draft is left out, so typing does not
// remake the row under the cursor.
QString EmojiSettings::shape() const
{
    // Empty means not loaded, which the page answers with loading rows. A loaded server without
    // emoji gives "loaded\nwide\n" instead, and so gets the empty state.
    if (!m_ws.servers().expressions().contains(m_guildId))
        return {};
    QStringList parts{width_bands::isNarrow(window()->width()) ? QStringLiteral("narrow") : QStringLiteral("wide"),
                      m_editing};
    for (const ServerEmoji &emoji : m_ws.servers().expressionsOf(m_guildId).emojis)
        parts << emoji.id + u':' + emoji.name + u':' + emoji.url + u':' + emoji.authorName + u':'
                     + QString::number(emoji.animated) + u':' + emoji.createdAt.toString(Qt::ISODate);
    return QStringLiteral("loaded\n") + parts.join(u'\n');
}

void EmojiSettings::refresh()
{
    const QList<ServerEmoji> &emojis = m_ws.servers().expressionsOf(m_guildId).emojis;
    const bool remade = m_page->follow(shape(), int(emojis.size()), expression_limits::emojis, [&] {
        // The old editor goes away with its row. makeRow() sets the pointer again if the emoji
        // being edited is still in the list.
        m_editor = nullptr;
        const bool narrow = width_bands::isNarrow(window()->width());
        QList<QWidget *> rows;
        for (const ServerEmoji &emoji : emojis)
            rows.append(makeRow(emoji, narrow));
        const L10n &l10n = L10n::of();
        m_page->showRows(rows, emojis.isEmpty() ? new EmptyState(QStringLiteral("react"), l10n.noServerEmojiYet(),
                                                                 l10n.theyShowInEveryonesPicker())
                                                : nullptr);
    });
    // A remade editor is a new widget without focus. When the rows were kept, focus is left alone,
    // so a refresh cannot pull it away from another control.
    if (remade && m_editor)
        m_editor->setFocus();
}

// Builds one row for the current state; m_editing decides between the name and its editor. The
// handlers capture `emoji` by value, since they run long after this reference to the store's list
// was taken.
QWidget *EmojiSettings::makeRow(const ServerEmoji &emoji, bool narrow)
{
    const L10n &l10n = L10n::of();
    auto *row = new TableRow;
    row->addCell(new EmojiCell(emoji, row), emojiCell);
    const bool editing = emoji.id == m_editing;
    if (editing) {
        // Starts from the draft, not from emoji.name, so a rebuild in the middle of an edit keeps
        // what was typed.
        m_editor = new RenameBox(m_draft, QStringLiteral(":"), row);
        connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft = text; });
        connect(m_editor, &RenameBox::submitted, this, [this, emoji] { save(emoji); });
        connect(m_editor, &RenameBox::cancelled, this, &EmojiSettings::cancel);
        row->addCell(m_editor, std::nullopt);
    } else {
        row->addCell(nameCell(emoji, row), std::nullopt);
    }
    // A narrow window drops this column. While editing it holds the key hint in place of the
    // uploader.
    if (!narrow) {
        row->addCell(editing ? new ThemedLabel(l10n.enterEsc(), meta, &TarvolinPalette::textMuted, row)
                             : byLine(emoji.authorName, emoji.createdAt, row),
                     emojiBy);
    }
    row->addCell(rowActions(editing, colonForm(emoji.name),
                            {.save = [this, emoji] { save(emoji); },
                             .rename = [this, emoji] { rename(emoji); },
                             .remove = [this, emoji] {
                                 m_tasks.start([this, emoji] { return remove(emoji); },
                                               QStringLiteral("emoji page: delete"));
                             }},
                            row),
                 0);
    return row;
}

void EmojiSettings::rename(const ServerEmoji &emoji)
{
    // Both fields are set before refresh(), which builds the editor from them.
    m_draft = emoji.name;
    m_editing = emoji.id;   // an edit open on another row is dropped unsaved
    refresh();
}

void EmojiSettings::cancel()
{
    // The draft may stay behind: rename() overwrites it before the next editor opens.
    m_editing.clear();
    refresh();
}

// Closes the editor first, then decides whether there is anything to write. `emoji` is the copy
// held by the old row's handler; it can still be read after refresh() because the page retires old
// rows with deleteLater().
void EmojiSettings::save(const ServerEmoji &emoji)
{
    const QString name = m_draft.trimmed();
    m_editing.clear();
    refresh();
    // Compared after trimming: a draft of " cat " for the emoji "cat" sends nothing.
    if (name == emoji.name)
        return;
    // The editor is already closed here, so a refused name leaves the row with its old name and
    // the user has to open it again.
    if (!isEmojiName(name)) {
        toast(this, L10n::of().emojiNameRule());
        return;
    }
    // The write goes on when the page closes: the store owns it, and attempt() stays quiet then.
    m_ws.tasks().start([this, emoji, name] { return attempt(this, m_ws.admin().renameEmoji(m_guildId, emoji.id, name)); },
                       QStringLiteral("emoji page: rename"));
}

// Takes the emoji by value: the coroutine goes on after the question is answered, when the row
// that started it may be gone.
QCoro::Task<> EmojiSettings::remove(ServerEmoji emoji)
{
    QPointer self(this);
    const L10n &l10n = L10n::of();
    const QString colon = colonForm(emoji.name);
    const bool sure = co_await confirm(this, l10n.deleteNamedQuestion(colon), l10n.oldMessagesShowItsName(),
                                       l10n.deleteAction());
    // The page can be destroyed while the question is open, so `self` is tested before any member
    // is used.
    if (!self || !sure)
        co_return;
    m_ws.tasks().start([this, emoji] { return attempt(this, m_ws.admin().deleteEmoji(m_guildId, emoji.id)); },
                       QStringLiteral("emoji page: delete"));
}

// Three steps in a row: pick a file, fit the picture, name the emoji. Giving up in either of the
// first two ends the upload, and the page is checked again after each of them.
QCoro::Task<> EmojiSettings::add()
{
    QPointer self(this);
    std::optional<PickedImage> picked = co_await pickImageFile(this);
    if (!self || !picked)
        co_return;
    // Moves out the bytes alone; picked->fileName is still needed for the new dialog.
    std::optional<Fitted> fitted = co_await fitImage(this, std::move(picked->bytes), FitKind::Emoji);
    if (!self || !fitted)
        co_return;
    auto *dialog = new NewEmojiDialog(m_ws, m_guildId, picked->fileName, std::move(*fitted), window());
    co_await showModalOnce(dialog);
}

} // namespace tarvolin
