/*
 * Stores each service as a small text file in one folder. FormatServiceRecord and
 * ParseServiceRecord turn a ServiceRecord into key=value lines under a fixed header and back, and
 * ServiceDatabase maps a service name to a lower-cased file name in that folder. OpenForWriting is
 * the only way to get a ServiceDatabase, so it must succeed first; it makes or checks the folder
 * and proves it can be written. Create writes a temporary file and links it under the record name,
 * so a second creation of the same name fails with EEXIST. Read loads and parses that file, and
 * Remove deletes it.
 */
#include "platform/service_database.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/unique_fd.h"

namespace tarnwick::platform {
namespace {

// The first line of every record. Parse rejects any text that does not begin with exactly these
// bytes, newline included.
constexpr std::string_view kHeader = "# tarnwick service record 1\n";
// Each record file is the lower-cased service name plus this suffix; for example "MyDrv" is stored
// as mydrv.service.
constexpr std::string_view kSuffix = ".service";

std::string ErrnoText(int error) { return std::strerror(error); }

// A value goes on one line of its own.
bool IsSingleLine(std::string_view text) {
    // Create checks the display name and image path with this before writing them, because a
    // newline in a value would start a new key=value line of the record.
    return text.find_first_of("\r\n") == std::string_view::npos;
}

// Loops because write() may take only part of the text. An interrupted call (EINTR) is retried;
// any other error returns false with errno still set for the caller's message.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Accepts only a whole, non-empty run of decimal digits that fits in 32 bits. "12x" stops at 'x'
// and is rejected, "4294967296" is out of range, and from_chars takes no sign for an unsigned
// type.
std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Lowers only ASCII A-Z and leaves every other byte as it is; this is what makes record names
// case-insensitive.
std::string Lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

// Keys are written in a fixed order, but Parse matches them by name, so the order does not matter
// when reading. Values are written as given; Create keeps them free of newlines.
std::string FormatServiceRecord(const ServiceRecord& record, long creatorPid) {
    std::string text(kHeader);
    text += "name=" + record.name + "\n";
    text += "display-name=" + record.displayName + "\n";
    text += "service-type=" + std::to_string(record.serviceType) + "\n";
    text += "start-type=" + std::to_string(record.startType) + "\n";
    text += "error-control=" + std::to_string(record.errorControl) + "\n";
    text += "image-path=" + record.imagePath + "\n";
    text += "created-by-pid=" + std::to_string(creatorPid) + "\n";
    return text;
}

std::optional<ServiceRecord> ParseServiceRecord(std::string_view text) {
    if (!text.starts_with(kHeader)) return std::nullopt;
    text.remove_prefix(kHeader.size());
    ServiceRecord record;
    // One bit per required key: 1 name, 2 display-name, 4 service-type, 8 start-type, 16
    // error-control, 32 image-path; all six give 63. A key that appears twice keeps its last
    // value.
    unsigned seen = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Splits at the first '=', so a value may itself contain '=' but a key may not.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        auto number = [&](std::uint32_t& field, unsigned bit) {
            const auto parsed = ParseNumber(value);
            if (!parsed) return false;
            field = *parsed;
            seen |= bit;
            return true;
        };
        bool ok = true;
        if (key == "name") {
            record.name = value;
            seen |= 1u;
        } else if (key == "display-name") {
            record.displayName = value;
            seen |= 2u;
        } else if (key == "service-type") {
            ok = number(record.serviceType, 4u);
        } else if (key == "start-type") {
            ok = number(record.startType, 8u);
        } else if (key == "error-control") {
            ok = number(record.errorControl, 16u);
        } else if (key == "image-path") {
            record.imagePath = value;
            seen |= 32u;
        }  // other keys (created-by-pid) are for people, not for the loader
        if (!ok) return std::nullopt;
    }
    // A record missing any required key is rejected even when every line parsed. An empty string
    // value still counts as present.
    if (seen != 63u) return std::nullopt;
    return record;
}

ServiceDatabaseLocation DefaultServiceDatabaseLocation() {
    // An empty variable is treated like an unset one, so TARNWICK_SERVICE_DB= falls through to the
    // defaults.
    if (const char* named = std::getenv("TARNWICK_SERVICE_DB"); named && *named)
        return {named, false};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return {std::filesystem::path(runtime) / "tarnwick-services", true};
    // The real user id in the name gives each user sharing /tmp a folder of their own.
    return {"/tmp/tarnwick-services-" + std::to_string(::getuid()), true};
}

std::optional<ServiceDatabase> ServiceDatabase::OpenForWriting(
    const ServiceDatabaseLocation& location, std::string& reason) {
    const std::string dir = location.directory.string();
    if (dir.empty()) {
        reason = "service database: no folder named";
        return std::nullopt;
    }
    // A folder that already exists is accepted here; the checks below decide whether it can be
    // used.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = "service database " + dir + ": cannot create: " + ErrnoText(errno);
        return std::nullopt;
    }
    struct stat st {};
    // A private default must be our own real folder, never a link someone else planted.
    const int statResult = location.mustBePrivate ? ::lstat(dir.c_str(), &st) : ::stat(dir.c_str(), &st);
    if (statResult != 0) {
        reason = "service database " + dir + ": " + ErrnoText(errno);
        return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) {
        reason = "service database " + dir + ": not a folder";
        return std::nullopt;
    }
    // Only the two defaults must be owned by the effective user and have no group or other
    // permission bits; a folder named by the variable skips this check.
    if (location.mustBePrivate && (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)) {
        reason = "service database " + dir +
                 ": refused, it must belong to this user and be closed to others (mode 0700)";
        return std::nullopt;
    }
    // Probe by writing: permission bits alone say nothing for root or read-only mounts.
    ServiceDatabase database(location.directory);
    // The process id in the probe name keeps concurrent processes from probing with the same file.
    // O_EXCL makes the open fail rather than reuse an existing file.
    const std::string probe = (location.directory / (".probe." + std::to_string(::getpid()))).string();
    UniqueFd fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd) {
        reason = "service database " + dir + ": cannot write: " + ErrnoText(errno);
        return std::nullopt;
    }
    ::unlink(probe.c_str());
    return database;
}

// A name is 1 to 256 printable ASCII characters with no slash or backslash, so its record path
// stays inside the folder. A leading dot is refused, which also keeps names apart from the
// dot-prefixed probe and temporary files and from "." and "..".
bool ServiceDatabase::IsValidServiceName(std::string_view name) {
    if (name.empty() || name.size() > 256 || name.front() == '.') return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

// Names that differ only in ASCII case map to the same file, which is how Create sees them as the
// same service.
std::filesystem::path ServiceDatabase::RecordPath(std::string_view serviceName) const {
    return directory_ / (Lowercase(serviceName) + std::string(kSuffix));
}

bool ServiceDatabase::Create(const ServiceRecord& record, std::string& reason) const {
    if (!IsValidServiceName(record.name)) {
        reason = "invalid service name \"" + record.name + "\"";
        return false;
    }
    if (!IsSingleLine(record.displayName) || !IsSingleLine(record.imagePath)) {
        reason = "service " + record.name + ": display name and image path must be one line each";
        return false;
    }
    // Write the whole record under a private temporary name, then link it into place:
    // link() fails with EEXIST rather than replace, so creation is atomic and exclusive.
    const std::filesystem::path finalPath = RecordPath(record.name);
    // mkostemp replaces the trailing XXXXXX in place with a unique suffix, which is why tempPath
    // is a mutable string.
    std::string tempPath = (directory_ / ("." + Lowercase(record.name) + ".XXXXXX")).string();
    {
        UniqueFd fd(::mkostemp(tempPath.data(), O_CLOEXEC));
        if (!fd) {
            reason = "service " + record.name + ": cannot write in " + directory_.string() + ": " + ErrnoText(errno);
            return false;
        }
        // mkostemp creates the file with mode 0600, and it is widened to 0644 so other users can
        // read the finished record. If this fails, the temporary file is closed and removed, so no
        // record is left behind.
        if (::fchmod(fd.get(), 0644) != 0 ||
            !WriteAll(fd.get(), FormatServiceRecord(record, static_cast<long>(::getpid())))) {
            reason = "service " + record.name + ": cannot write " + tempPath + ": " + ErrnoText(errno);
            fd.Reset();
            ::unlink(tempPath.c_str());
            return false;
        }
    }
    int result = ::link(tempPath.c_str(), finalPath.c_str());
    // These errors are how link() reports that hard links are not supported. Any other error,
    // EEXIST included, skips the fallback.
    if (result != 0 && (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)) {
        // File systems without hard links: the same guarantee from renameat2.
        result = ::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE);
    }
    // errno is saved before unlink, which may change it. unlink runs whether or not the record was
    // made: after link the temporary name is a second name for the record, and after renameat2 it
    // is already gone.
    const int error = errno;
    ::unlink(tempPath.c_str());
    if (result != 0) {
        reason = error == EEXIST ? "service " + record.name + " already exists (" + finalPath.string() + ")"
                                 : "service " + record.name + ": cannot create " + finalPath.string() + ": " +
                                       ErrnoText(error);
        return false;
    }
    return true;
}

std::optional<ServiceRecord> ServiceDatabase::Read(std::string_view serviceName, std::string& reason) const {
    const std::filesystem::path path = RecordPath(serviceName);
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        reason = "service " + std::string(serviceName) + ": " + path.string() + ": " + ErrnoText(errno);
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        // An interrupted read is retried. A read of 0 marks the end of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = "service " + std::string(serviceName) + ": " + path.string() + ": " + ErrnoText(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        // Reading stops once past 64 KiB, so a huge file is never read whole; whatever was read is
        // still handed to the parser.
        if (text.size() > 64 * 1024) break;  // no record is this long
    }
    // A file that opens but does not parse fails with its own reason, distinct from an open or
    // read error.
    auto record = ParseServiceRecord(text);
    if (!record) reason = "service " + std::string(serviceName) + ": " + path.string() + " is not a service record";
    return record;
}

bool ServiceDatabase::Remove(std::string_view serviceName, std::string& reason) const {
    const std::filesystem::path path = RecordPath(serviceName);
    // Removing a name that has no record fails, and the errno text goes into reason.
    if (::unlink(path.c_str()) != 0) {
        reason = "service " + std::string(serviceName) + ": cannot remove " + path.string() + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

}  // namespace tarnwick::platform
