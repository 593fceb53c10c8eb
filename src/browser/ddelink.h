#pragma once
// One conversation run the way every browser command runs it: initiate, request the item, terminate; the reply is
// handed back. How long a request may wait is a setting.

#include <QString>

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
    explicit DdeLink(const SettingsStore& settings);

    // applicationAndTopic: "application|topic". Answers the reply to the request (empty when a refusal of it was
    // passed over). With passOverRefusal, a refusal (285) at any step lets the next step run; every other failure
    // raises its RuntimeError and leaves the remaining steps undone.
    QString exchange(const QString& applicationAndTopic, const QString& item, bool passOverRefusal = false);

private:
    const SettingsStore& m_settings;
};
