#pragma once

#include <functional>
#include <string>

// The message box through which every window shows its messages.
class Messages {
  public:
    virtual ~Messages() = default;
    // A warning with the single button OK.
    virtual void Warning(const std::string& text) = 0;
    // A warning with OK and Cancel; true only when the user chose OK.
    virtual bool Question(const std::string& text) = 0;
    virtual void Information(const std::string& text) = 0;
    // An information box with OK and Cancel; true only when the user chose OK.
    virtual bool Confirm(const std::string& text) = 0;

    // The warning that a request to the owner's site failed. Where the program can check the
    // site, the box offers that check as well, since the usual message can only guess which
    // part of the site is at fault.
    virtual void ServerFailure(const std::string& text) { Warning(text); }

    // What ServerFailure offers to run; empty, the default, offers nothing.
    void SetServerCheck(std::function<void()> check) { serverCheck_ = std::move(check); }
    const std::function<void()>& ServerCheck() const { return serverCheck_; }

    // The title of every box: the product's name, as the owner knows it.
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& Title() const { return title_; }

  private:
    std::function<void()> serverCheck_;
    std::string title_;
};

// Modal Qt message boxes.
class QtMessages : public Messages {
  public:
    void Warning(const std::string& text) override;
    bool Question(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    // A warning with OK and, when a check is set, "Check Server", which runs the check once
    // the box has closed.
    void ServerFailure(const std::string& text) override;
};
