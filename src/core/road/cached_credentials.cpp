#include "core/road/cached_credentials.h"

#include "core/road/plain_sha256.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An entry is a few hundred bytes; anything much larger is not one.
constexpr off_t maxEntryBytes = 64 * 1024;

// A value as the entry holds it: printable ASCII that JSON writes without an escape.
bool isPlainValue(std::string_view value) {
    if (value.empty())
        return false;
    for (const char c : value)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\')
            return false;
    return true;
}

// Reads the next value of the object: the text up to the closing quote, after the prefix.
std::optional<std::string_view> valueAfter(std::string_view &rest, std::string_view prefix) {
    if (rest.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    rest.remove_prefix(prefix.size());
    const std::size_t end = rest.find('"');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view value = rest.substr(0, end);
    rest.remove_prefix(end);
    if (!isPlainValue(value))
        return std::nullopt;
    return value;
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int &value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DDTHH:MM:SSZ", as the entry writes an expiry, in seconds since the epoch.
std::optional<std::int64_t> utcSeconds(std::string_view text) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, day) ||
        !digitsAt(text, 11, 2, hour) || !digitsAt(text, 14, 2, minute) ||
        !digitsAt(text, 17, 2, second))
        return std::nullopt;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] + (month == 2 && leap) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// The entry's values, when text is exactly the object this program writes.
std::optional<CachedCredentials> parsedEntry(std::string_view text) {
    std::string_view rest = text;
    const auto accessKeyId = valueAfter(rest, R"({"AccessKeyId":")");
    const auto expiration = accessKeyId ? valueAfter(rest, R"(","Expiration":")") : std::nullopt;
    const auto secret = expiration ? valueAfter(rest, R"(","SecretAccessKey":")") : std::nullopt;
    const auto token = secret ? valueAfter(rest, R"(","SessionToken":")") : std::nullopt;
    if (!token || rest != "\",\"Version\":1}\n")
        return std::nullopt;
    const std::optional<std::int64_t> expiresAt = utcSeconds(*expiration);
    if (!expiresAt)
        return std::nullopt;
    return CachedCredentials{std::string(*accessKeyId), std::string(*secret), std::string(*token),
                             *expiresAt, std::string(text)};
}

// The text of the entry, when it is one this user alone could have written.
std::optional<std::string> trustedText(int folder, const std::string &name) {
    const int descriptor =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & 07777 & ~0600) == 0 &&
        status.st_size <= maxEntryBytes) {
        std::string read(static_cast<std::size_t>(status.st_size) + 1, '\0');
        std::size_t filled = 0;
        for (;;) {
            const ssize_t got = ::read(descriptor, read.data() + filled, read.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0) {
                read.resize(filled);
                text = std::move(read);
            }
            // A file that grows while it is read is not an entry of ours.
            if (got <= 0 || (filled += static_cast<std::size_t>(got)) == read.size())
                break;
        }
    }
    ::close(descriptor);
    return text;
}

} // namespace

std::string cacheKeyOf(const std::vector<std::string> &parts) {
    std::string key;
    for (const std::string &part : parts)
        key += std::to_string(part.size()) + ':' + part;
    return key;
}

std::string cacheFileNameOf(std::string_view key) {
    return "credentials-" + plainSha256Hex(key) + ".json";
}

std::optional<CachedCredentials>
readCachedCredentials(int folderDescriptor, const std::string &name, std::int64_t nowMs) {
    const std::optional<std::string> text = trustedText(folderDescriptor, name);
    std::optional<CachedCredentials> entry = text ? parsedEntry(*text) : std::nullopt;
    // Whole seconds left, rounded toward zero, as the margin has always been counted.
    if (!entry || (entry->expiresAt * 1000 - nowMs) / 1000 <= cacheMarginSeconds)
        return std::nullopt;
    return entry;
}
