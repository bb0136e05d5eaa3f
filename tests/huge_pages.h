#pragma once
// What the kernel says of large pages for this process: whether it hands out
// 2 MiB pages to regions that ask for them, and whether the mapping that
// holds an address may be backed by them.
#if defined(__linux__) && defined(__GLIBC__)
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

inline bool hugePagesOnRequest()
{
    QFile f(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mode = f.readAll();
    return mode.contains("[always]") || mode.contains("[madvise]");
}

// The "THPeligible" line of the mapping that holds `address`, or -1.
inline int hugePageEligibility(const void* address)
{
    std::ifstream f("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    std::string line;
    while (std::getline(f, line)) {
        // A mapping's first line: "lo-hi perms offset dev inode [name]".
        unsigned long long lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find(':') > line.find(' ') && (head >> std::hex >> lo >> dash >> hi) && dash == '-') {
            inside = at >= lo && at < hi;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0)
            return std::stoi(line.substr(12));
    }
    return -1;
}
#endif
