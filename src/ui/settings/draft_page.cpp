/*
 * Keeps the save bar in step with the page's drafts: a change in them reaches refresh(), which
 * sets the bar's state and places it over the content. save() hands the work to Drafts and keeps a
 * failure as a sentence in m_error. That sentence holds the bar visible until the next save or
 * reset.
 */
#include "ui/settings/draft_page.h"

#include "ui/settings/drafts.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/worded.h"

#include <QPointer>

namespace tarvolin {

using namespace settings_metrics;

DraftPage::DraftPage(const Builder &content, Explain explain, QWidget *parent)
    : QWidget(parent), m_drafts(new Drafts(this)), m_explain(std::move(explain))
{
    // The drafts come first: the content looks them up while it is made.
    m_content = content(this);
    m_bar = new SaveBar(
        [this] { reset(); },
        [this] { m_tasks.start([&] { return save(); }, QStringLiteral("ui: save settings")); },
        this);
    m_bar->hide();
    connect(m_drafts, &Drafts::changed, this, &DraftPage::refresh);
    refresh();
}

QCoro::Task<> DraftPage::save()
{
    // One save at a time, whether asked for by the bar or by another caller.
    if (m_saving)
        co_return;
    QPointer self(this);
    m_saving = true;
    m_error.reset();
    refresh();
    std::optional<QString> error;
    try {
        co_await m_drafts->save();
    } catch (const Worded &worded) {
        error = worded.sentence();
    } catch (...) {
        error = m_explain(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    m_error = error;
    refresh();
}

void DraftPage::reset()
{
    // Cleared first, because the drafts' signal runs refresh(), which reads it.
    m_error.reset();
    m_drafts->reset();
}

void DraftPage::refresh()
{
    m_bar->setBusy(m_saving);
    m_bar->setError(m_error);
    m_bar->setVisible(m_drafts->dirty() || m_error.has_value());
    arrange();
}

void DraftPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DraftPage::arrange()
{
    m_bar->arrangeOver(m_content, rect(), barRoom);
}

} // namespace tarvolin
