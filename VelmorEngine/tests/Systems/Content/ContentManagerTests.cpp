/*
 * Exercises the content manager's cache with two test asset types: Note, read from a text file and
 * copyable, and Picture, which has a loader but no copier. AssetTraits specialisations supply the
 * loader and copier, and a file-wide Counts records every load, copy and live asset, so tests can
 * check what the manager made and destroyed. The fixture resets that record before each test, and
 * fixture files come from the folder named by VELMOR_CONTENT_FIXTURES.
 */
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
using namespace Velmor;

// Counts what the manager makes and destroys
struct Counts
{
  int loads = 0;
  int copies = 0;
  // Assets constructed and not yet destroyed; back at 0 once the manager that owned them is gone.
  int alive = 0;
};
// Shared by the asset constructors and the traits' static functions; SetUp resets it so no test
// sees another's totals.
Counts counts;

// Text asset: what a loader reads is the file's content
class Note : public Asset
{
public:
  explicit Note(std::string text) : text(std::move(text)) { ++counts.alive; }
  // Copies the base as well, so a copy keeps the cached asset's name.
  Note(const Note& other) : Asset(other), text(other.text) { ++counts.alive; }
  ~Note() override { --counts.alive; }
  std::string text;
};

// Same, without a copier (like textures)
class Picture : public Asset
{
public:
  Picture() { ++counts.alive; }
  ~Picture() override { --counts.alive; }
};

std::string fixture(const std::string& name)
{
  // Needs VELMOR_CONTENT_FIXTURES set; an empty name yields the folder itself with a trailing
  // slash, which the LoadText test relies on.
  return std::string(std::getenv("VELMOR_CONTENT_FIXTURES")) + "/" + name;
}
} // namespace

template <> struct Velmor::AssetTraits<Note>
{
  static Note* Loader(const std::string& path)
  {
    ++counts.loads;
    // Reads through LoadText, which is fatal on unreadable files, so a Note's text is the whole
    // file.
    return new Note(*ContentManager::LoadText(path));
  }
  static Note* Copier(const Note& cached)
  {
    ++counts.copies;
    return new Note(cached);
  }
};

template <> struct Velmor::AssetTraits<Picture>
{
  // Ignores the path, so any name loads, even one that names no file.
  static Picture* Loader(const std::string&)
  {
    ++counts.loads;
    return new Picture();
  }
};

// Compile-time check that the concepts see Note as copyable and Picture as loadable only.
static_assert(CopyableAsset<Note> && LoadableAsset<Picture> && !CopyableAsset<Picture>);

namespace
{
class ContentManagerTest : public ::testing::Test
{
protected:
  // Assigning {} zeroes all three tallies.
  void SetUp() override { counts = {}; }
};

TEST_F(ContentManagerTest, OnePathLoadsOnceWhicheverSeparatorsNameIt)
{
  {
    ContentManager content;
    // Constructing a manager makes it the Instance; destroying it clears that, as checked after
    // the block.
    EXPECT_EQ(ContentManager::Instance, &content);
    const std::string slashes = fixture("two-lines.txt");
    std::string mixed = slashes;
    // Swaps the last slash for a backslash, naming the same file in the other separator style.
    mixed[mixed.rfind('/')] = '\\';

    // The backslash form only names a file once normalised, so the loader must see the key
    Note* first = content.Load<Note>(mixed);
    Note* second = content.Load<Note>(slashes);
    EXPECT_EQ(first, second);
    // The asset is named by the normalised key, the forward-slash form.
    EXPECT_EQ(first->GetName(), slashes);
    EXPECT_EQ(first->text, "first line\nsecond line\n");
    EXPECT_EQ(counts.loads, 1);
    EXPECT_EQ(content.GetCachedCount(), 1u);
  }
  EXPECT_EQ(ContentManager::Instance, nullptr);
  EXPECT_EQ(counts.alive, 0);
}

TEST_F(ContentManagerTest, CopiesArePrivateAndOwnedByTheManager)
{
  {
    ContentManager content;
    Note* cached = content.Load<Note>(fixture("two-lines.txt"));
    // Each LoadCopy returns a fresh copy made from the cached asset, with no further load.
    Note* a = content.Load<Note>(fixture("two-lines.txt"), LoadCopy);
    Note* b = content.Load<Note>(fixture("two-lines.txt"), LoadCopy);
    EXPECT_NE(a, b);
    EXPECT_NE(a, cached);
    EXPECT_NE(b, cached);
    EXPECT_EQ(a->text, cached->text);
    EXPECT_EQ(a->GetName(), cached->GetName());
    EXPECT_EQ(counts.loads, 1);
    EXPECT_EQ(counts.copies, 2);
    EXPECT_EQ(content.GetCopyCount(), 2u);

    // A copy of a path not seen yet loads it into the cache first
    Note* fresh = content.Load<Note>(fixture("empty.txt"), LoadCopy);
    EXPECT_NE(fresh, content.Load<Note>(fixture("empty.txt")));
    EXPECT_EQ(counts.loads, 2);
    // Two cached assets plus three copies: cached two-lines, a, b, cached empty and fresh.
    EXPECT_EQ(counts.alive, 5);
  }
  EXPECT_EQ(counts.alive, 0);
}

TEST_F(ContentManagerTest, ReloadReplacesTheCacheEntryButKeepsTheOldAssetAlive)
{
  const std::string path = "reloaded.txt";
  // Written into the working directory and removed at the end.
  std::ofstream(path) << "before";
  {
    ContentManager content;
    Note* before = content.Load<Note>(path);
    std::ofstream(path) << "after";
    // LoadReload reads the file again and puts the result in the cache, while the earlier pointer
    // stays valid.
    Note* after = content.Load<Note>(path, LoadReload);
    EXPECT_NE(before, after);
    EXPECT_EQ(before->text, "before");
    EXPECT_EQ(after->text, "after");
    EXPECT_EQ(content.Load<Note>(path), after);
    // The replaced asset stays alive until the manager is destroyed.
    EXPECT_EQ(counts.alive, 2);
  }
  EXPECT_EQ(counts.alive, 0);
  std::remove(path.c_str());
}

TEST_F(ContentManagerTest, CopyOfATypeWithoutCopierIsFatalEvenAfterALoad)
{
  ContentManager content;
  // The fatal error comes after the load, so the Picture is already cached.
  EXPECT_VELMOR_FATAL(content.Load<Picture>("any.png", LoadCopy), "Copier doesn't exist for this type.");
  // The load itself went through and stays cached
  EXPECT_EQ(counts.loads, 1);
  EXPECT_NE(content.Load<Picture>("any.png"), nullptr);
  // The second Load is served from the cache, with no new loader call.
  EXPECT_EQ(counts.loads, 1);
}

TEST_F(ContentManagerTest, APathCachedAsOneTypeIsNotHandedOutAsAnother)
{
  ContentManager content;
  // Cached as a Picture, whose loader ignores the file's content.
  content.Load<Picture>(fixture("two-lines.txt"));
  EXPECT_VELMOR_ASSERTION(content.Load<Note>(fixture("two-lines.txt")),
                          "Asset already loaded as another type.\n- file: " + fixture("two-lines.txt"));
}

TEST(LoadText, ReadsWholeFilesAndReportsUnreadableOnes)
{
  EXPECT_EQ(*ContentManager::LoadText(fixture("two-lines.txt")), "first line\nsecond line\n");
  // Text and binary mode give the same string for this file.
  EXPECT_EQ(*ContentManager::LoadText(fixture("two-lines.txt"), std::ios_base::binary),
            "first line\nsecond line\n");
  EXPECT_EQ(*ContentManager::LoadText(fixture("empty.txt")), "");
  // No instance needed: reading text keeps no state
  EXPECT_EQ(ContentManager::Instance, nullptr);

  // The message carries the system's error text and the path.
  EXPECT_VELMOR_FATAL(ContentManager::LoadText("Missing/none.txt"),
                      "Error loading text.\n- message: No such file or directory\n- file: Missing/none.txt");
  // A folder opens on this platform but has no content to read
  EXPECT_VELMOR_FATAL(ContentManager::LoadText(fixture("")),
                      "Error loading text.\n- message: Is a directory\n- file: " + fixture(""));
}
} // namespace
