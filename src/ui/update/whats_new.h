// The "What's new" dialog: one version's notes first, every other version below as a row that
// folds open; full screen in a narrow window.
#pragma once

#include "state/updates/release_notes.h"

#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QScrollArea;

namespace tarvolin {

// The dialog's content, apart from the window it sits in.
class WhatsNewPanel : public QWidget
{
    Q_OBJECT

public:
    WhatsNewPanel(QUrl base, QString version, bool narrow, std::function<void()> close,
                  Changes *changes = nullptr, QWidget *parent = nullptr);

    // The changes page on the site for `version`: `base` with the path "/changes" and the version
    // as the fragment.
    static QUrl onSite(const QUrl &base, const QString &version);

private:
    QWidget *body(const QList<VersionNotes> &list, QWidget *parent) const;

    QUrl m_base;
    QString m_version;
    bool m_narrow;
};

// Opens the dialog for `version` over `context`'s window; completes when it closes.
QCoro::Task<> openWhatsNew(QWidget *context, QUrl base, QString version = {});

} // namespace tarvolin
