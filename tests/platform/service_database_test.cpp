/*
 * Tests the service database at two levels: the text form of one record, through
 * FormatServiceRecord and ParseServiceRecord, and the folder of record files behind
 * ServiceDatabase::OpenForWriting. Each database test opens the database in its own TempFolder,
 * then checks Create, Read, Remove and RecordPath against the files left on disk. The last test
 * steers DefaultServiceDatabaseLocation with nested ScopedEnv scopes, so each variable is set or
 * emptied only for the case that reads it.
 */
#include "platform/service_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/platform/temp_folder.h"

namespace tarnwick::platform {
namespace {

using testing::ReadText;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::WriteText;

// A record with every field filled, used as the baseline that the tests copy and change one field
// at a time; its fourth field, 3, is what the junk-number case below finds as start-type=3 in the
// formatted text.
const ServiceRecord kMsr{"MSR", "MSR Interface", 1, 3, 0, "/opt/tarnwick/msr.sys"};

TEST(ServiceRecordText, RoundTripsEveryField) {
    // The second argument is written as a created-by-pid line, yet the parsed result must still
    // equal kMsr, so the pid does not take part in that comparison.
    const std::string text = FormatServiceRecord(kMsr, 4242);
    EXPECT_NE(text.find("created-by-pid=4242\n"), std::string::npos);
    EXPECT_EQ(ParseServiceRecord(text), kMsr);
}

TEST(ServiceRecordText, RejectsWhatIsNotACompleteRecord) {
    const std::string good = FormatServiceRecord(kMsr, 1);
    // Everything before the image-path line: well-formed text that lacks exactly one field.
    const std::string withoutImage = good.substr(0, good.find("image-path="));
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"other header", "# something else\n" + good.substr(good.find('\n') + 1)},
        {"cut short mid-line", good.substr(0, good.size() - 3)},
        {"missing image path", withoutImage},
        {"number with junk", [&] {
             std::string t = good;
             // Twelve characters is the length of "start-type=3", so the value becomes 3x, which
             // must be refused rather than read as 3.
             t.replace(t.find("start-type=3"), 12, "start-type=3x");
             return t;
         }()},
        {"line without =", good + "garbage\n"},
    };
    // The streamed label names the case that failed.
    for (const auto& c : cases) EXPECT_FALSE(ParseServiceRecord(c.text)) << c.what;
}

TEST(ServiceDatabase, CreationIsExclusiveAndLeavesTheExistingRecordUntouched) {
    TempFolder folder;
    std::string reason;
    // The location is {directory, mustBePrivate}; false skips the private-folder checks tested
    // further down.
    const auto db = ServiceDatabase::OpenForWriting({folder.path(), false}, reason);
    ASSERT_TRUE(db) << reason;

    ASSERT_TRUE(db->Create(kMsr, reason)) << reason;
    // These bytes are kept to prove that the refused Create calls below do not rewrite the file.
    const std::string before = ReadText(db->RecordPath("MSR"));

    ServiceRecord second = kMsr;
    second.imagePath = "/elsewhere/msr.sys";
    EXPECT_FALSE(db->Create(second, reason));
    EXPECT_NE(reason.find("already exists"), std::string::npos) << reason;
    // Changing only the case of the name still counts as a duplicate, and Read with "Msr" finds
    // the stored record.
    second.name = "msr";  // names are compared without regard to case
    EXPECT_FALSE(db->Create(second, reason));
    EXPECT_EQ(ReadText(db->RecordPath("MSR")), before);
    EXPECT_EQ(db->Read("Msr", reason), kMsr);

    // Nothing else is left in the folder: no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    // Once the record is removed, Read and a second Remove both fail, and the lowercase name can
    // be created because nothing holds it any more.
    EXPECT_TRUE(db->Remove("MSR", reason));
    EXPECT_FALSE(db->Read("MSR", reason));
    EXPECT_FALSE(db->Remove("MSR", reason));
    EXPECT_TRUE(db->Create(second, reason)) << reason;
}

TEST(ServiceDatabase, RefusesNamesAndValuesThatCannotBeStored) {
    TempFolder folder;
    std::string reason;
    const auto db = ServiceDatabase::OpenForWriting({folder.path(), false}, reason);
    ASSERT_TRUE(db);
    // Each name is refused: empty, holding a slash or backslash, a dot-leading name, or a tab.
    for (const char* name : {"", "a/b", "..", ".hidden", "back\\slash", "tab\there"}) {
        ServiceRecord record = kMsr;
        record.name = name;
        EXPECT_FALSE(db->Create(record, reason)) << name;
    }
    ServiceRecord twoLines = kMsr;
    // A newline would let one value forge a second image-path line; refusing it must leave no file
    // behind.
    twoLines.imagePath = "/a\nimage-path=/evil.so";
    EXPECT_FALSE(db->Create(twoLines, reason));
    EXPECT_FALSE(std::filesystem::exists(db->RecordPath("MSR")));
}

TEST(ServiceDatabase, OpenFailsWhenTheFolderCannotBeCreatedOrIsNotAFolder) {
    TempFolder folder;
    WriteText(folder / "file", "x");
    std::string reason;
    // "file" is a regular file, so no folder can be made beneath it; the second open points at the
    // file itself.
    EXPECT_FALSE(ServiceDatabase::OpenForWriting({folder / "file" / "db", false}, reason));
    EXPECT_NE(reason.find("cannot create"), std::string::npos) << reason;
    EXPECT_FALSE(ServiceDatabase::OpenForWriting({folder / "file", false}, reason));
    EXPECT_NE(reason.find("not a folder"), std::string::npos) << reason;
}

TEST(ServiceDatabase, PrivateDefaultIsCreatedClosedAndRefusedWhenOpenToOthers) {
    TempFolder folder;
    std::string reason;
    // With mustBePrivate set, a missing folder is created with mode 0700.
    const auto created = ServiceDatabase::OpenForWriting({folder / "mine", true}, reason);
    ASSERT_TRUE(created) << reason;
    struct stat st {};
    ASSERT_EQ(::stat((folder / "mine").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::filesystem::create_directory(folder / "open");
    ::chmod((folder / "open").c_str(), 0755);
    // An existing folder readable by others is refused instead of being tightened.
    EXPECT_FALSE(ServiceDatabase::OpenForWriting({folder / "open", true}, reason));
    EXPECT_NE(reason.find("refused"), std::string::npos) << reason;

    // A link planted where the private folder should be is refused too.
    std::filesystem::create_directory_symlink(folder / "mine", folder / "link");
    // The link leads to the folder that just passed, so it is refused for being a link, not for
    // its mode.
    EXPECT_FALSE(ServiceDatabase::OpenForWriting({folder / "link", true}, reason));
}

TEST(ServiceDatabase, DefaultLocationFollowsTheEnvironment) {
    {
        // An explicit database folder is used as given and is not required to be private.
        ScopedEnv db("TARNWICK_SERVICE_DB", "/srv/tarnwick-db");
        const auto location = DefaultServiceDatabaseLocation();
        EXPECT_EQ(location.directory, "/srv/tarnwick-db");
        EXPECT_FALSE(location.mustBePrivate);
    }
    // An empty value counts as unset, so the lookup falls through to XDG_RUNTIME_DIR.
    ScopedEnv noDb("TARNWICK_SERVICE_DB", "");
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        const auto location = DefaultServiceDatabaseLocation();
        EXPECT_EQ(location.directory, "/run/user/1000/tarnwick-services");
        EXPECT_TRUE(location.mustBePrivate);
    }
    // With both variables empty, the folder goes under /tmp and is suffixed with the user id.
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", "");
    const auto location = DefaultServiceDatabaseLocation();
    EXPECT_EQ(location.directory, "/tmp/tarnwick-services-" + std::to_string(::getuid()));
    EXPECT_TRUE(location.mustBePrivate);
}

}  // namespace
}  // namespace tarnwick::platform
