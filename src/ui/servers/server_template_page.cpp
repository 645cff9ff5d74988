/*
 * Lays out two lists, what a server file carries and what stays behind, above a button that saves
 * the file. A click starts download() in m_tasks: it exports the guild through the workspace's
 * admin store, asks for a place through m_askPlace, writes the bytes and ends with a toast. m_busy
 * and the disabled button keep a second run out while one is waiting. The page may be destroyed
 * during these waits, so the coroutine looks at a QPointer to itself before it uses its members
 * again.
 */
#include "ui/servers/server_template_page.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/server_file.h"
#include "state/store/workspace.h"
#include "ui/common/dialog_result.h"
#include "ui/common/explain.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/servers/dialog_parts.h"
#include "ui/servers/servers_metrics.h"
#include "ui/common/wrap_layout.h"
#include "ui/settings/settings_text.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>

namespace tarvolin {

using namespace servers_metrics;

namespace {

// Compared with the width of the whole page: at 520 the lists stand side by side, at 519 they
// stack.
constexpr int kSideBySide = 520;
constexpr int kListGap = 16;
constexpr int kStackGap = 12;
constexpr int kListPadding = 16;
constexpr int kLineIcon = 16;
constexpr int kDownloadIcon = 20;
constexpr int kColumnGap = 20;

// One of the two lists: a bordered box with its title and its lines.
class FileList : public QWidget
{
public:
    // `goes` picks one mark for the whole box: a check in the success colour, or a cross in the
    // muted one.
    FileList(const QString &title, const QStringList &lines, bool goes, QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
        column->setSpacing(labelGap);
        column->addWidget(sectionLabel(title, this));
        for (const QString &text : lines) {
            auto *row = new QHBoxLayout;
            row->setSpacing(labelGap);
            auto *mark = new ThemedIcon(goes ? QStringLiteral("check") : QStringLiteral("close"), kLineIcon,
                                        goes ? &TarvolinPalette::successText : &TarvolinPalette::textMuted, this);
            // Top alignment holds the mark beside the first line when the text takes several.
            row->addWidget(mark, 0, Qt::AlignTop);
            row->addWidget(settingsLabel(text, tokens::labelLarge, &TarvolinPalette::text, this), 1);
            column->addLayout(row);
        }
        // Takes up the spare height, so the lines stay at the top when the box beside this one is
        // taller.
        column->addStretch();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(painter, rect(), tokens::panelRadius,
                         QPen(TarvolinTheme::paletteOf(this).border, tokens::thinLine));
    }
};

// Writes the bytes whole or not at all.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The order counts: a short write stops the chain before commit(), and without a commit
    // QSaveFile leaves an existing target as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

// Without an `askPlace` the platform's save dialog is used; it is wrapped in AskPlace so that both
// branches of the conditional have one type.
ServerTemplatePage::ServerTemplatePage(Workspace &workspace, QString guildId, QString name, QWidget *parent,
                                       AskPlace askPlace)
    : QWidget(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_name(std::move(name)),
      m_askPlace(askPlace ? std::move(askPlace) : AskPlace(askServerFilePlace))
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kColumnGap);
    column->addWidget(settingsLabel(l10n.templateAbout(), tokens::labelLarge, &TarvolinPalette::textSecondary, this));
    m_lists = new QWidget(this);
    // arrange() casts the layout of m_lists back to QBoxLayout, so this type and that cast must
    // change together.
    new QBoxLayout(QBoxLayout::LeftToRight, m_lists);
    m_lists->layout()->setContentsMargins(0, 0, 0, 0);
    m_goes = new FileList(l10n.goesIntoFile(),
                          {l10n.fileRoles(), l10n.fileChannels(), l10n.fileAccess(), l10n.fileTopics(),
                           l10n.fileDescription()},
                          true, m_lists);
    m_stays = new FileList(l10n.staysHere(),
                           {l10n.staysMembers(), l10n.staysMessages(), l10n.staysExpressions(), l10n.staysPictures(),
                            l10n.staysInvites()},
                           false, m_lists);
    m_lists->layout()->addWidget(m_goes);
    m_lists->layout()->addWidget(m_stays);
    column->addWidget(m_lists);
    auto *actions = new QWidget(this);
    auto *wrap = new WrapLayout(kStackGap, actions, WrapLayout::Rows::Start);
    m_download = new QPushButton(l10n.downloadServerFile(), actions);
    TarvolinIcon::setLeadingIcon(
        m_download, TarvolinIcon::icon(QStringLiteral("download"), TarvolinTheme::paletteOf(this).accentText), kDownloadIcon);
    setLook(m_download, looks::filled);
    wrap->addWidget(m_download);
    wrap->addWidget(hintLine(serverFileName(m_name), actions));
    column->addWidget(actions);
    column->addWidget(hintLine(l10n.makeServerFromFile(), this));
    column->addStretch();
    connect(m_download, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return download(); }, QStringLiteral("servers: server file"));
    });
    // Sets the direction for the starting width; resizeEvent() corrects it once the page gets its
    // real size.
    arrange();
}

void ServerTemplatePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ServerTemplatePage::arrange()
{
    auto *box = static_cast<QBoxLayout *>(m_lists->layout());
    const bool side = width() >= kSideBySide;
    box->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    box->setSpacing(side ? kListGap : kStackGap);
}

// Can be called directly as well as by the button, so m_busy is tested here too. A cancelled
// choice of place leaves `notice` empty: no toast appears, but the button is enabled again.
QCoro::Task<> ServerTemplatePage::download()
{
    if (m_busy)
        co_return;
    QPointer self(this);
    m_busy = true;
    m_download->setEnabled(false);
    QString notice;
    try {
        // The export comes before the question, so one that fails gives its notice without a
        // dialog having opened.
        const JsonValue file = co_await m_ws.admin().exportGuild(m_guildId);
        const QByteArray bytes = prettyJson(file);
        if (!self)
            co_return;
        const std::optional<QString> place = co_await m_askPlace(this, serverFileName(m_name));
        // Reads no member, since the page may be gone by the time the place arrives; the check
        // below comes before the toast.
        if (place)
            notice = writeWhole(*place, bytes) ? L10n::of().serverFileSaved() : L10n::of().fileNotWritten();
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        notice = explain(L10n::of(), std::current_exception());
    }
    if (!self)
        co_return;
    if (!notice.isEmpty())
        toast(this, notice);
    m_busy = false;
    m_download->setEnabled(true);
}

// Gives none for a null context, a dismissed dialog or an empty selection. `suggested` is taken by
// value because the coroutine still needs it after the caller's own string may be gone.
QCoro::Task<std::optional<QString>> askServerFilePlace(QWidget *context, QString suggested)
{
    if (!context)
        co_return std::nullopt;
    QPointer<QFileDialog> dialog = new QFileDialog(context->window(), L10n::of().downloadServerFile(), suggested,
                                                   QStringLiteral("JSON (*.json)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(suggested);
    dialog->open();
    const int result = co_await dialogResult(dialog);
    // The dialog is a child of the context's window and can be deleted with it while open; the
    // QPointer is then null and the list stays empty.
    const QStringList files = dialog ? dialog->selectedFiles() : QStringList();
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

} // namespace tarvolin
