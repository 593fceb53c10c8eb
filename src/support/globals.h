#pragma once
// The program-wide values that several windows share.

// Windows platform and version x 100, as the version test found them; 0 when unknown.
inline int gnPlatform = 0;
inline int gnVersion = 0;
// The duplicate policy in memory: 0 don't allow, 1 ask, 2 allow.
inline int gnDuplicates = 0;
// The item properties dialog's mode: 1 new item, 2 edit the current row.
inline int gnPropMode = 0;
// The page the help window opens on.
inline int gnHelpTopic = 0;
