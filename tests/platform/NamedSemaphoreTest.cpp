/*
 * Exercises platform::NamedSemaphore: creating one over a stale semaphore, opening one, releasing
 * it from a forked child, and waiting with a time limit. The fixture gives each test a name built
 * from the process id and the test's own name. Its destructor unlinks "/" + name, so a failed test
 * leaves nothing behind. Some tests use the raw POSIX calls directly, to plant a stale semaphore
 * or to check that a name is gone.
 */
#include "platform/NamedSemaphore.h"

#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using platform::NamedSemaphore;

// Each test has a name of its own, so that parallel runs never meet.
class NamedSemaphoreTest : public ::testing::Test {
protected:
    // The pid keeps concurrent runs of the binary apart, and the test name keeps the tests of one
    // run apart.
    NamedSemaphoreTest()
        : name("ks-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    // The raw POSIX name has a leading slash that the fixture adds itself. If the name was already
    // removed, the unlink just fails and the failure is ignored.
    ~NamedSemaphoreTest() override { sem_unlink(("/" + name).c_str()); }

    std::unique_ptr<NamedSemaphore> Create() {
        std::string error;
        auto semaphore = NamedSemaphore::Create(name, error);
        EXPECT_TRUE(semaphore) << error;
        return semaphore;
    }

    const std::string name;
};

TEST_F(NamedSemaphoreTest, CreateStartsAtZeroOverAStaleOne) {
    // A leftover semaphore with value 3 under the same name. Create must start at 0 rather than
    // reuse that count.
    sem_t* stale = sem_open(("/" + name).c_str(), O_CREAT, 0600, 3u);
    ASSERT_NE(stale, SEM_FAILED);
    sem_close(stale);
    auto semaphore = Create();
    ASSERT_TRUE(semaphore);
    EXPECT_EQ(semaphore->Value(), 0);
}

TEST_F(NamedSemaphoreTest, AnotherProcessReleasesItExactlyOnce) {
    auto semaphore = Create();
    ASSERT_TRUE(semaphore);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, so its forked copy of the fixture never runs the
        // destructor that would unlink the name.
        NamedSemaphore::ReleaseOnce("/" + name);  // with or without the slash, one name
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // One release lets exactly one wait succeed. The second, short wait must time out.
    EXPECT_TRUE(semaphore->WaitFor(2000));
    EXPECT_FALSE(semaphore->WaitFor(10));
}

TEST_F(NamedSemaphoreTest, AbsentSemaphoreIsNeitherOpenedNorMade) {
    EXPECT_FALSE(NamedSemaphore::Open(name));
    // Releasing a name that nobody created must not create it as a side effect.
    NamedSemaphore::ReleaseOnce(name);
    EXPECT_FALSE(NamedSemaphore::Open(name));
}

TEST_F(NamedSemaphoreTest, OnlyTheCreatorRemovesTheName) {
    {
        auto creator = Create();
        ASSERT_TRUE(creator);
        {
            auto opener = NamedSemaphore::Open(name);
            ASSERT_TRUE(opener);
            opener->Release();
        }
        // A value of 1 here shows two things: the release outlived the opener's handle, and
        // destroying an opener leaves the name in place.
        auto again = NamedSemaphore::Open(name);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Value(), 1);
    }
    // Once the creator is destroyed, the name can no longer be opened.
    EXPECT_FALSE(NamedSemaphore::Open(name));
}

TEST_F(NamedSemaphoreTest, WaitGivesUpAfterItsTime) {
    auto semaphore = Create();
    ASSERT_TRUE(semaphore);
    const auto start = Clock::now();
    EXPECT_FALSE(semaphore->WaitFor(150));
    const auto waited = Clock::now() - start;
    // The lower bound checks that the wait does not return early. The upper bound is loose to
    // allow for slow machines.
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST_F(NamedSemaphoreTest, InvalidNameIsAnError) {
    std::string error;
    // A slash inside the name makes it invalid, and the error text must quote the name it was
    // given.
    EXPECT_FALSE(NamedSemaphore::Create(name + "/inner", error));
    EXPECT_NE(error.find(name + "/inner"), std::string::npos) << error;
}

}  // namespace
