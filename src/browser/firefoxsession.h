#pragma once
// The page a running Firefox shows, read from the session file Firefox keeps in its profile
// (sessionstore-backups/recovery.jsonlz4, saved every 15 seconds): the selected tab of the window used last. It
// serves when no add-on answers for Firefox. Private windows are never in that file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class FirefoxSession {
public:
    struct Page {
        QString url;
        QString title;
    };

    // profiles: the folders of the user's Firefox profiles.
    explicit FirefoxSession(QStringList profiles);

    // Whether a running Firefox holds one of the profiles.
    bool isRunning() const;
    // The page of the running profile (of the one saved last when several run). Raises 285 with the reason when
    // it has saved no page that can be kept (none yet, an empty tab, a browser's own page), 290 when its file
    // cannot be read.
    Page shownPage() const;

    // The JSON of a ".jsonlz4" file: the magic "mozLz40\0", the length of the JSON (4 bytes, little-endian) and the
    // JSON as one LZ4 block; nothing when the bytes are not that.
    static std::optional<QByteArray> decompress(const QByteArray& file);
    // The current entry of the selected tab of the window used last, from a session's JSON; raises as shownPage().
    static Page selectedPage(const QByteArray& json);

private:
    QStringList runningProfiles() const;

    QStringList m_profiles;
};
