#pragma once
// The service database: a directory shared by every process of the user, one record file
// per service. Records are created atomically and exclusively, so a service of the same
// name that already exists (left by a killed run, or held by a second copy of the program)
// makes a new creation fail. The format is described in docs/service-database.md.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::platform {

struct ServiceRecord {
    std::string name;
    std::string displayName;
    std::uint32_t serviceType = 0;
    std::uint32_t startType = 0;
    std::uint32_t errorControl = 0;
    std::string imagePath;

    bool operator==(const ServiceRecord&) const = default;
};

// Record file text and back. Parse returns nothing for text that is not a complete record.
std::string FormatServiceRecord(const ServiceRecord& record, long creatorPid);
std::optional<ServiceRecord> ParseServiceRecord(std::string_view text);

// Where the database lives when nobody names one: $TARNWICK_SERVICE_DB, else
// $XDG_RUNTIME_DIR/tarnwick-services, else /tmp/tarnwick-services-<uid>. The two defaults
// must be private to the user; a folder named by TARNWICK_SERVICE_DB is taken as given
// (it may be a system-wide database shared on purpose).
struct ServiceDatabaseLocation {
    std::filesystem::path directory;
    bool mustBePrivate = false;
};
ServiceDatabaseLocation DefaultServiceDatabaseLocation();

class ServiceDatabase {
public:
    // Creates the folder when missing (mode 0700) and checks that records can be written
    // there. On failure returns nothing and says why in `reason`.
    static std::optional<ServiceDatabase> OpenForWriting(const ServiceDatabaseLocation& location,
                                                         std::string& reason);

    const std::filesystem::path& directory() const { return directory_; }

    // Service names are compared without regard to case, as the service manager does.
    static bool IsValidServiceName(std::string_view name);
    std::filesystem::path RecordPath(std::string_view serviceName) const;

    // Fails, leaving any existing record untouched, when a record of that name exists.
    bool Create(const ServiceRecord& record, std::string& reason) const;
    std::optional<ServiceRecord> Read(std::string_view serviceName, std::string& reason) const;
    bool Remove(std::string_view serviceName, std::string& reason) const;

private:
    explicit ServiceDatabase(std::filesystem::path directory) : directory_(std::move(directory)) {}
    std::filesystem::path directory_;
};

}  // namespace tarnwick::platform
