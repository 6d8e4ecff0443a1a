#pragma once

namespace reel {

// Drives an Engine: feeds it input, steps it one tick at a time and shows its frames.
class Runner {
  public:
    virtual ~Runner();
    // Runs until the end (window closed, script finished, quit requested); returns the
    // process exit status.
    virtual int run() = 0;
    // Ends run() after the current tick.
    virtual void requestQuit() = 0;
};

}  // namespace reel
