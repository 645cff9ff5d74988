// A one-line message at the bottom of the window for 4 seconds, queued behind any on screen.
#pragma once

#include <QString>

#include <chrono>

class QWidget;

namespace tarvolin {

inline constexpr std::chrono::milliseconds kToastDuration{4000};

// Nothing when `context` is gone (null).
void toast(QWidget *context, const QString &text);

} // namespace tarvolin
