#pragma once
// The per-user settings of application "Vantorel": sections of text values, keys matched without regard to case.
// Kept as an INI file whose keys stay in the order they were first written.

#include <QList>
#include <QPair>
#include <QString>

class SettingsStore {
public:
    // path: the INI file; it and its folder are created on the first save.
    explicit SettingsStore(QString path);

    QString path() const { return m_path; }

    // The stored text, or defaultValue when the section or key is absent. Read afresh from the file each time.
    QString read(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // Creates or replaces the value (and the section); the key keeps the letter case it was first written with.
    // Raises a RuntimeError when the file cannot be written.
    void save(const QString& section, const QString& key, const QString& value);
    // Every (key, value) pair of the section in file order; empty when the section is absent or empty.
    QList<QPair<QString, QString>> listSection(const QString& section) const;

    // Removes temporary files that a save interrupted by a kill left beside the file; never raises.
    void recoverInterruptedWrites() const;

    // Readers that convert: raise RuntimeError 13 (type mismatch) on text that is no flag or whole number.
    // A flag is "True"/"False" in any letter case, or a number (true when not 0).
    bool readFlag(const QString& section, const QString& key, bool defaultValue) const;
    // Saves a flag as "True" or "False".
    void saveFlag(const QString& section, const QString& key, bool value);
    int readNumber(const QString& section, const QString& key, int defaultValue) const;

private:
    QString m_path;
};

namespace settings {
inline const QString browsers = QStringLiteral("Browsers");
inline const QString system = QStringLiteral("System");
} // namespace settings
