/*
 * Holds pending values in a hash and their order in a separate list; both must contain the same
 * keys. save() walks a copy of that order, since controls may report or withdraw values during
 * each wait. Each report of a pending value gets a fresh number, by which save() tells whether the
 * value it stored is still the latest.
 */
#include "ui/settings/drafts.h"

#include <QPointer>

namespace tarvolin {

Drafts::Drafts(QObject *parent) : PendingEdits(parent) {}

QVariant Drafts::of(const QString &key, const QVariant &stored) const
{
    const auto entry = m_entries.constFind(key);
    return entry == m_entries.cend() ? stored : entry->value;
}

void Drafts::set(const QString &key, const QVariant &value, Saver save, const QVariant &stored)
{
    if (value == stored) {
        m_entries.remove(key);
        m_order.removeOne(key);
    } else {
        if (!m_entries.contains(key))
            m_order.append(key);
        m_entries.insert(key, Entry{value, std::move(save), ++m_reports});
    }
    Q_EMIT changed();
}

QCoro::Task<> Drafts::save()
{
    QPointer self(this);
    const QList<QString> snapshot = m_order;
    for (const QString &key : snapshot) {
        const auto entry = m_entries.constFind(key);
        // Withdrawn while an earlier saver ran.
        if (entry == m_entries.cend())
            continue;
        const quint64 version = entry->version;
        // A copy: the control may report a new value, and replace the saver, while this one runs.
        const Saver saver = entry->saver;
        try {
            co_await saver();
        } catch (...) {
            if (self)
                Q_EMIT changed();
            throw;
        }
        if (!self)
            co_return;
        // Looked up again, as the wait may have changed the hash. Saved as report 4 and reported
        // again as 5, the key stays pending.
        const auto now = m_entries.constFind(key);
        if (now != m_entries.cend() && now->version == version) {
            m_entries.remove(key);
            m_order.removeOne(key);
        }
    }
    Q_EMIT changed();
}

void Drafts::reset()
{
    m_entries.clear();
    m_order.clear();
    Q_EMIT changed();
}

Drafts *Drafts::maybeOf(const QWidget *context)
{
    return qobject_cast<Drafts *>(PendingEdits::around(context));
}

} // namespace tarvolin
