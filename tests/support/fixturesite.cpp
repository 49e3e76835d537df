// The shared fixture site: one catch-all handler that logs, holds, then answers by exact target,
// falling back to demo-site pages when the test asked for them.
#include "tests/support/fixturesite.h"

#include <httplib.h>

#include <stdexcept>

#include "tools/demo-site/demopages.h"

namespace lq::test {
namespace {

// Runs an httplib server for tests on a loopback port, with its listen loop on a thread of its
// own; every GET, whatever the path, goes through Answer. Answer logs the target, holds the
// response while a delay is set for it, then sends the body registered for that exact target, or,
// when the site was built for it, a demo-site page, or else 404. All test-facing state sits behind
// mutex_, and changed_ wakes waiters when a request arrives, a delay changes or the site closes.
// The free functions build the markup the site's parsers read.
constexpr const char* kHtml = "text/html; charset=utf-8";

// A missing, non-numeric or out-of-range page parameter makes stoi throw and page 1 is used; a
// numeric prefix such as 3x still gives 3.
int PageNumber(const httplib::Request& request) {
    try {
        return std::stoi(request.get_param_value("page"));
    } catch (...) {
        return 1;
    }
}

// "/go/" followed by 1 to 32 letters and digits: the id, or "" when path is no go page.
std::string GoPageId(const std::string& path) {
    constexpr std::string_view kPrefix = "/go/";
    // rfind from position 0 only finds kPrefix at the very start, making this a prefix test.
    // Example: /go/Ab12Cd gives Ab12Cd, while /go/ and /go/a-b give "".
    if (path.rfind(kPrefix, 0) != 0) return {};
    std::string id = path.substr(kPrefix.size());
    if (id.empty() || id.size() > 32) return {};
    for (const char c : id) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) return {};
    }
    return id;
}

}  // namespace

FixtureSite::FixtureSite(Unserved unserved)
    : unserved_(unserved), server_(std::make_unique<httplib::Server>()) {
    // One request per connection, and a short keep-alive time: an idle keep-alive connection
    // would otherwise hold the server's shutdown for its whole keep-alive time.
    server_->set_keep_alive_max_count(1);
    server_->set_keep_alive_timeout(1);
    server_->set_tcp_nodelay(true);
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Answer(request, response);
    });
    // bind_to_any_port picks a free port and returns it, or a non-positive value when binding
    // fails.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("fixture site: no port");
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only takes effect once the server loop runs.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FixtureSite::~FixtureSite() {
    {
        std::lock_guard lock(mutex_);
        // closing_ is set before stop so that handlers held in Answer or in the search delay stop
        // waiting and return before the server is stopped and joined.
        closing_ = true;
    }
    changed_.notify_all();
    server_->stop();
    listener_.join();
}

std::string FixtureSite::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FixtureSite::Answer(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    // Logged before any hold, so Requests and WaitForRequest already see a request whose response
    // is still held.
    requests_.push_back(request.target);
    changed_.notify_all();
    const auto arrived = std::chrono::steady_clock::now();
    while (!closing_) {
        // Looked up afresh on every wake: the test may shorten or lift the hold meanwhile.
        const auto delay = delays_.find(request.target);
        // No delay, or a deadline already past, ends the hold; the deadline is arrival plus the
        // current delay, so Delay(target, 0) releases at once.
        if (delay == delays_.end() || std::chrono::steady_clock::now() >= arrived + delay->second) {
            break;
        }
        changed_.wait_until(lock, arrived + delay->second);
    }
    // Bodies are looked up only after the hold, so a Serve call made during it decides the
    // response.
    if (const auto body = bodies_.find(request.target); body != bodies_.end()) {
        response.status = body->second.status;
        // Only an announced length above the body's size cuts the connection; an equal or smaller
        // one sends the body whole.
        if (body->second.announcedLength > body->second.text.size()) {
            // The provider sends what there is, then fails: the server drops the connection.
            response.set_content_provider(
                body->second.announcedLength, body->second.contentType,
                [text = body->second.text](std::size_t offset, std::size_t,
                                           httplib::DataSink& sink) {
                    if (offset < text.size())
                        sink.write(text.data() + offset, text.size() - offset);
                    // Returning false on the first call, after writing whatever remains, makes the
                    // server abandon the response short of its announced length.
                    return false;
                });
            return;
        }
        response.set_content(body->second.text, body->second.contentType);
        return;
    }
    // The lock is handed on still held, so the demo handler can wait on changed_ and release it
    // itself.
    if (unserved_ == Unserved::DemoPages && AnswerLikeDemoSite(request, response, lock)) return;
    response.status = 404;
}

bool FixtureSite::AnswerLikeDemoSite(const httplib::Request& request, httplib::Response& response,
                                     std::unique_lock<std::mutex>& lock) {
    if (request.path == "/top/") {
        response.set_content(topPage_, kHtml);
        return true;
    }
    if (request.path == "/vrx.txt") {
        response.set_content(notice_, "text/plain; charset=utf-8");
        return true;
    }
    if (request.path == "/s/") {
        const std::string keyword = request.get_param_value("kw");
        // Recorded before the delay, so SearchedKeywords lists a search whose page is still held;
        // only closing_ ends the wait early.
        keywords_.push_back(keyword);
        changed_.wait_for(lock, searchDelay_, [this] { return closing_; });
        // Released before the page is built, so other requests are not held up by the page maker.
        lock.unlock();
        response.set_content(demosite::ResultPage(keyword, PageNumber(request)), kHtml);
        return true;
    }
    // GoPageId is given the path without the query, so a query string does not stop a go page from
    // being recognised.
    if (const std::string id = GoPageId(request.path); !id.empty()) {
        ++goRequests_;
        const auto it = goTargets_.find(id);
        // A target set with SetGoTarget takes precedence; otherwise the go page points at
        // ShareAddress(id).
        const std::string target = it == goTargets_.end() ? ShareAddress(id) : it->second;
        response.set_content(demosite::GoPage(target), kHtml);
        return true;
    }
    return false;
}

void FixtureSite::Serve(const std::string& target, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    // Replaces any earlier body for the same target, resetting status to 200 and the announced
    // length to 0.
    bodies_[target] = {std::move(body), std::move(contentType)};
}

void FixtureSite::ServeStatus(const std::string& target, int status, std::string body) {
    std::lock_guard lock(mutex_);
    bodies_[target] = {std::move(body), kHtml, status};
}

void FixtureSite::ServeCut(const std::string& target, std::string body,
                           std::size_t announcedLength) {
    std::lock_guard lock(mutex_);
    bodies_[target] = {std::move(body), kHtml, 200, announcedLength};
}

void FixtureSite::Delay(const std::string& target, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(mutex_);
        delays_[target] = delay;
    }
    // Notified after unlocking, so held handlers wake and recompute their deadline with the new
    // delay.
    changed_.notify_all();
}

std::vector<std::string> FixtureSite::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool FixtureSite::WaitForRequest(const std::string& target, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate scans every target logged since the last ClearCounts, so a request that
    // arrived before this call satisfies it at once.
    return changed_.wait_for(lock, timeout, [&] {
        for (const auto& asked : requests_) {
            if (asked == target) return true;
        }
        return false;
    });
}

void FixtureSite::SetTopTitles(const std::vector<std::string>& titles) {
    // Titles go unescaped into both the attribute and the link text, and every link points at the
    // same search address.
    std::string page = "<html><body><div class=\"top\">\n";
    for (const std::string& title : titles) {
        page += "<a href=\"/s/?kw=x\" target=\"_blank\" title=\"";
        page += title;
        page += "\">";
        page += title;
        page += "</a>\n";
    }
    page += "</div></body></html>\n";
    // The page is built before locking, so only the assignment happens under the mutex.
    std::lock_guard lock(mutex_);
    topPage_ = std::move(page);
}

void FixtureSite::SetNotice(const std::string& notice) {
    std::lock_guard lock(mutex_);
    notice_ = notice;
}

void FixtureSite::SetGoTarget(const std::string& shareId, const std::string& target) {
    std::lock_guard lock(mutex_);
    goTargets_[shareId] = target;
}

std::string FixtureSite::ShareAddress(const std::string& shareId) {
    return "https://pan.example.com/s/" + shareId;
}

void FixtureSite::SetSearchDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    searchDelay_ = delay;
}

std::vector<std::string> FixtureSite::SearchedKeywords() const {
    std::lock_guard lock(mutex_);
    return keywords_;
}

int FixtureSite::GoRequests() const {
    std::lock_guard lock(mutex_);
    return goRequests_;
}

void FixtureSite::ClearCounts() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    keywords_.clear();
    // Bodies, delays and demo settings are kept; only what was seen so far is forgotten.
    goRequests_ = 0;
}

std::string HitMarkup(const FixtureHit& hit) {
    std::string markup = "<div class=\"catlist-li\"><a href=\"/t/" + hit.id +
                         "\" target=\"_blank\" title=\"" + hit.name + "\"><span>" + hit.name +
                         "</span></a></div><div class=\"catlist-li-info\">";
    // The size segment ends with <i></i> and the download segment starts with a space, which
    // matches the pattern's size-then-space alternative; with no size only that space remains.
    if (!hit.size.empty()) markup += "文件大小：" + hit.size + "<i></i>";
    // The view count is the download count with a 0 appended, e.g. 120 gives 1200.
    markup += " 下载次数：" + hit.downloads + " <i></i>浏览次数：" + hit.downloads + "0</div>\n";
    return markup;
}

std::string ResultPageHtml(const std::vector<FixtureHit>& hits, int lastPage) {
    std::string html = "<html><head><meta charset=\"utf-8\"><title>搜索结果</title></head><body>\n";
    for (const auto& hit : hits) html += HitMarkup(hit);
    if (lastPage > 0) {
        html += "<div class=\"pager\">";
        // Each number gets its own pair of &nbsp; marks, so the last match ExtractPageCount finds
        // is lastPage; lastPage 3 gives three links holding &nbsp;1&nbsp;, &nbsp;2&nbsp; and
        // &nbsp;3&nbsp;.
        for (int page = 1; page <= lastPage; ++page) {
            html += "<a href=\"?page=" + std::to_string(page) + "\">&nbsp;" + std::to_string(page) +
                    "&nbsp;</a>";
        }
        html += "</div>\n";
    }
    return html + "</body></html>\n";
}

std::string GoPageHtml(const std::string& target) {
    // The target goes unescaped between single quotes, in the form ExtractGoTarget reads back.
    return "<html><body><script>location.href='" + target + "';</script></body></html>";
}

}  // namespace lq::test
