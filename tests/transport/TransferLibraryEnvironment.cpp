// Starts the transfer library once per test program, as the installer does at
// start-up.
#include "transport/TransferLibrary.h"

#include <gtest/gtest.h>

namespace {
class TransferLibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(StartTransferLibrary()); }
    void TearDown() override { StopTransferLibrary(); }
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new TransferLibraryEnvironment);
}  // namespace
