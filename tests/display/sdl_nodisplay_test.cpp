// Without a desktop the desktop driver refuses to start, and says why.
#include <layer/display.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Removes an environment variable for the life of the object and puts the old value back at the
// end, so that a test's settings don't reach the next one. Only the pointer to the name is kept,
// so the name must outlive the object, as a literal does.
class SavedEnv {
public:
    explicit SavedEnv(const char* name) : m_name(name)
    {
        const char* v = std::getenv(name);
        // Kept apart from the value, so that a variable set to an empty string comes back empty
        // and an absent one isn't created.
        m_had = v != nullptr;
        if (v)
            m_value = v;
        unsetenv(name);
    }
    ~SavedEnv()
    {
        if (m_had)
            setenv(m_name, m_value.c_str(), 1);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_value;
};

TEST(SdlDisplay, FailsWithoutADisplayNamingTheVariables)
{
    SavedEnv x11("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    EXPECT_EQ(LayerDisplayOpen("sdl"), nullptr);
    std::string error = LayerDisplayError();
    EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;
    EXPECT_NE(error.find("WAYLAND_DISPLAY"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(LayerDisplayCurrent(), nullptr);
}

TEST(SdlDisplay, FailsWhenTheNamedDisplayCannotBeOpened)
{
    SavedEnv x11("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    setenv("DISPLAY", ":987", 1);
    EXPECT_EQ(LayerDisplayOpen("sdl"), nullptr);
    std::string error = LayerDisplayError();
    EXPECT_NE(error.find("DISPLAY=:987"), std::string::npos) << error;
    EXPECT_EQ(LayerDisplayCurrent(), nullptr);
    // The destructor doesn't remove a variable that was absent at the start, so the test clears
    // its own.
    unsetenv("DISPLAY");
}

}  // namespace
