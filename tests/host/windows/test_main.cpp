// The Windows tests' entry. Started with "--second-instance", the program plays a later start of
// itself for the single-instance test instead: it exits 0 when it found a first copy running.
#include "host/windows/single_instance.h"
#include "host/windows/windows_test_window.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarvolin;

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--second-instance") == 0)
        return host::activateRunningInstance(host::kTestWindowClass) ? 0 : 3;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
