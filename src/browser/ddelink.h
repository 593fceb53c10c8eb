#pragma once
// One conversation run the way every browser command runs it: initiate, request the item, the reply into the
// search box, terminate. The caller reads the box and empties it. How long a request may wait is a setting.

#include <QString>

class QLineEdit;
class SettingsStore;

namespace browsersettings {
// Section "Browsers", key "DDETimeout": milliseconds a request waits for its whole reply.
inline const QString timeoutKey = QStringLiteral("DDETimeout");
inline constexpr int defaultTimeoutMs = 5000;
// The time-out setting; a missing, non-numeric or non-positive value gives the default.
int timeoutMs(const SettingsStore& settings);
} // namespace browsersettings

class DdeLink {
public:
    DdeLink(const SettingsStore& settings, QLineEdit& replyBox);

    // applicationAndTopic: "application|topic". With passOverRefusal, a refusal (285) at any step lets the next
    // step run; every other failure raises its RuntimeError and leaves the remaining steps undone.
    void exchange(const QString& applicationAndTopic, const QString& item, bool passOverRefusal = false);

private:
    const SettingsStore& m_settings;
    QLineEdit& m_replyBox;
};
