#include "platform/os/ComputerName.h"

#include <QSysInfo>
#include <gtest/gtest.h>

TEST(ComputerName, FitsTheSixteenCharacterBuffer) {
    const struct {
        const char* name;
        const char* fitted;
    } cases[] = {
        {"", ""},
        {"compras01", "compras01"},
        {"abcdefghijklmno", "abcdefghijklmno"},
        {"abcdefghijklmnop", "abcdefghijklmno"},
        {"estacao-compras-matriz.empresa.local", "estacao-compras"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::fitComputerName(c.name), c.fitted) << c.name;
    EXPECT_EQ(os::fitComputerName("abc", 1), "");
}

TEST(ComputerName, IsTheHostName) {
    EXPECT_EQ(os::computerName(), QSysInfo::machineHostName().left(15));
}
