/*
 * Builds the dialog around one ProfileEdits object, which the side, preview and board share and
 * whose changed signal leads to refresh. arrange picks the column form from the host window's
 * width; refresh then updates the views and places the save bar and close button, which lie over
 * the layout. refresh reads the form arrange stored, so arrange runs first. Closing passes through
 * reject and the guard, storing through save.
 */
#include "ui/profiles/profile_editor.h"

#include "l10n/l10n.h"
#include "state/store/workspace.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/toast.h"
#include "ui/profiles/editor_board.h"
#include "ui/profiles/editor_preview.h"
#include "ui/profiles/editor_side.h"
#include "ui/profiles/profile_edits.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/unsaved_guard.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>

namespace tarvolin {

using namespace profiles_metrics;

ProfileEditor::ProfileEditor(Workspace &workspace, std::optional<QString> guildId, QWidget *parent)
    : QDialog(parent), m_ws(workspace)
{
    setWindowTitle(L10n::of().profileEditor());
    setAccessibleName(L10n::of().profileEditor());
    setModal(true);
    m_guard = new UnsavedGuard(this);
    m_edits = new ProfileEdits(m_ws, std::move(guildId), this);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    m_header = new QWidget(this);
    m_header->setFixedHeight(narrowHeader);
    auto *head = new QHBoxLayout(m_header);
    head->setContentsMargins(editorInset, 0, narrowHeader, 0);
    head->addWidget(settingsLabel(L10n::of().profileEditor(), narrowTitle, &TarvolinPalette::text, m_header), 1);
    frame->addWidget(m_header);
    frame->addWidget(m_scroll);
    auto *content = new QWidget;
    m_side = new EditorSide(m_ws, *m_edits, [this](std::optional<QString> id) { switchTo(std::move(id)); }, content);
    m_side->setFixedWidth(sideWidth);
    m_preview = new EditorPreview(m_ws, *m_edits, content);
    m_board = new EditorBoard(m_ws, *m_edits, content);
    m_scroll->setWidget(content);
    m_close = new IconAction(QStringLiteral("close"), L10n::of().close(), [this] { reject(); }, {}, false, this);
    m_bar = new SaveBar([this] { m_edits->reset(); }, [this] { save(); }, this);
    m_bar->hide();
    connect(m_edits, &ProfileEdits::changed, this, &ProfileEditor::refresh);
    connect(m_edits, &ProfileEdits::stored, this, [this] { toast(this, L10n::of().saved()); });
    // ProfileEdits::save checks only for a running save. Without the test here, a request on a
    // clean profile would still call the store and, on success, show the toast.
    connect(m_side, &EditorSide::saveAsked, this, [this] {
        if (m_edits->isDirty() && !m_edits->isBusy())
            save();
    });
    // arrange needs the widget given to m_scroll above. The explicit refresh is needed because the
    // edits emitted changed in their constructor, before the connection existed.
    arrange();
    refresh();
}

void ProfileEditor::reject()
{
    // Qt sends Escape and the window's close event here too, so one check covers them and the
    // close button.
    if (m_guard->mayLeave())
        QDialog::reject();
}

void ProfileEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    arrange();
    refresh();
}

void ProfileEditor::arrange()
{
    const QWidget *host = parentWidget() ? parentWidget()->window() : this;
    const editor_layout::Columns columns = editor_layout::columnsFor(host->width());
    QWidget *content = m_scroll->widget();
    // m_columns starts as Two, so equality alone would stop the very first call; the missing
    // layout lets it through.
    if (content->layout() && columns == m_columns)
        return;
    m_columns = columns;
    // A widget takes a new layout only after the old one is deleted. The columns survive this, as
    // content is their parent.
    delete content->layout();
    const bool one = columns == editor_layout::Columns::One;
    const bool three = columns == editor_layout::Columns::Three;
    auto *layout = new QBoxLayout(three ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, content);
    layout->setContentsMargins(0, 0, 0, barBottomRoom);
    layout->setSpacing(0);
    if (one) {
        // Lifts the fixed widths another form may have set, so that both can fill the single
        // column.
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
        m_preview->setMinimumWidth(0);
        m_preview->setMaximumWidth(QWIDGETSIZE_MAX);
        layout->addWidget(m_preview);
        layout->addWidget(m_side);
        layout->addWidget(m_board);
        return;
    }
    m_side->setFixedWidth(sideWidth);
    QBoxLayout *top = layout;
    if (three) {
        m_preview->setFixedWidth(editor_layout::previewWidth(host->width()));
    } else {
        m_preview->setMinimumWidth(0);
        m_preview->setMaximumWidth(QWIDGETSIZE_MAX);
        // With two columns, side and preview share this row above the board. With three, top stays
        // the outer layout and all stand side by side.
        top = new QHBoxLayout;
        top->setSpacing(0);
        layout->addLayout(top);
    }
    top->addWidget(m_side, 0, Qt::AlignTop);
    top->addWidget(m_preview, three ? 0 : 1, Qt::AlignTop);
    layout->addWidget(m_board, 1, Qt::AlignTop);
}

void ProfileEditor::refresh()
{
    const bool one = m_columns == editor_layout::Columns::One;
    m_header->setVisible(one);
    m_side->refresh();
    m_preview->refresh();
    m_board->refresh();
    m_bar->setBusy(m_edits->isBusy());
    m_bar->setError(m_edits->error());
    m_bar->setVisible(m_edits->isDirty() || m_edits->error());
    const int left = one ? previewGap : barLeft;
    const int right = one ? previewGap : editorInset;
    const int height = m_bar->sizeHint().height();
    // In a 1000 wide dialog with several columns the bar gets 1000 - 316 - 16 = 668. The right
    // margin is also the gap below it, and the max keeps a very narrow dialog from giving a
    // negative width.
    m_bar->place(QRect(left, this->height() - right - height, std::max(0, width() - left - right), height));
    m_bar->raise();
    m_close->move(width() - m_close->width() - cardGap, one ? (narrowHeader - m_close->height()) / 2 : cardGap);
    m_close->raise();
}

void ProfileEditor::save()
{
    m_tasks.start([&] { return m_edits->save(); }, QStringLiteral("profiles: save profile"));
}

void ProfileEditor::switchTo(std::optional<QString> guildId)
{
    // Choosing the profile already shown returns before the guard is asked.
    if (guildId == m_edits->guild())
        return;
    m_edits->switchTo(std::move(guildId), UnsavedGuard::blocks(this));
}

void openProfileEditor(QWidget *context, Workspace &workspace, std::optional<QString> guildId)
{
    QWidget *window = context->window();
    auto *editor = new ProfileEditor(workspace, std::move(guildId), window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // A 1200 × 800 window asks for 1168 × 768, one inset free on each side.
    ModalLayer::open(editor, {.width = std::min(window->width() - 2 * editorInset, editorMaxWidth),
                              .height = std::min(window->height() - 2 * editorInset, editorMaxHeight)});
}

} // namespace tarvolin
