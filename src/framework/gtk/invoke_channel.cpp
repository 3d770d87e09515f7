#include "framework/gtk/invoke_channel.hpp"

#include <glib.h>

#include <mutex>
#include <string>

#include "framework/access.hpp"
#include "framework/asset_protocol.hpp"
#include "framework/async_responder.hpp"
#include "framework/gtk/app.hpp"
#include "framework/gtk/framework_commands.hpp"
#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/main_thread.hpp"
#include "framework/gtk/webview_window.hpp"
#include "platform/url/url.hpp"

// Generated from relay.js by the build.
namespace tessvane::framework::gtk {
std::vector<std::pair<std::string_view, std::string_view>> relay_script();
}

namespace tessvane::framework::gtk {
namespace {

void add_script(WebKitUserContentManager* manager, std::string_view source, const char* world) {
  const std::string text(source);
  auto* script = world ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                          world, nullptr, nullptr)
                       : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                                nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// The page answers through an envelope, {"ok":true,"value":…} or {"ok":false,
// "error":…}, which the relay hands over as it is: a rejection keeps its JSON value.
std::string envelope(bool ok, const std::string& json) {
  return std::string(ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"error\":") + json + "}";
}

class ReplyResponder : public Responder {
 public:
  ReplyResponder(WebKitScriptMessageReply* reply, JSCContext* context)
      : pending_(std::make_shared<Pending>(
            Pending{ReplyPtr::adopt(webkit_script_message_reply_ref(reply)), retain(context)})) {}
  ~ReplyResponder() override { answer(envelope(false, json_string("the command ended without an answer"))); }

  void resolve(std::string json) override {
    if (!nlohmann::json::accept(json))
      answer(envelope(false, json_string("the command's answer is not JSON")));
    else
      answer(envelope(true, json));
  }
  void reject(std::string json) override {
    answer(envelope(false, nlohmann::json::accept(json) ? json : json_string(json)));
  }

 private:
  struct Pending {
    ReplyPtr reply;
    GObjectPtr<JSCContext> context;
  };

  // The first answer wins; the reply and its context are released on the main
  // thread, where WebKit expects them.
  void answer(std::string text) {
    std::shared_ptr<Pending> pending;
    {
      std::lock_guard lock(mutex_);
      pending = std::move(pending_);
    }
    if (!pending) return;
    post_to_main([pending, text = std::move(text)] {
      auto value = adopt(jsc_value_new_string(pending->context.get(), text.c_str()));
      webkit_script_message_reply_return_value(pending->reply.get(), value.get());
    });
  }

  std::mutex mutex_;
  std::shared_ptr<Pending> pending_;
};

std::string origin_key(const platform::url::Url& url) {
  return url.scheme + "://" + url.host.value_or("") + ":" + url.port_text();
}

// The page says where it is; that only counts when it matches what the view itself
// committed (an earlier or a later document must not be credited with the other's
// origin). The URL Standard's origin is opaque for the asset scheme, so scheme, host
// and port are compared directly.
bool same_origin(const std::string& committed, const std::string& reported) {
  const auto a = platform::url::parse(committed);
  const auto b = platform::url::parse(reported);
  return a && b && origin_key(*a) == origin_key(*b);
}

std::optional<Bytes> decode_base64(const std::string& text) {
  gsize length = 0;
  GTextPtr data = GTextPtr::adopt(reinterpret_cast<gchar*>(g_base64_decode(text.c_str(), &length)));
  if (!data && !text.empty()) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.get());
  return Bytes(bytes, bytes + length);
}

}  // namespace

void install_invoke_channel(WebKitUserContentManager* manager,
                            const std::vector<std::string_view>& page_scripts) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, channel_handler,
                                                                         channel_world);
  for (const auto& [name, text] : relay_script()) add_script(manager, text, channel_world);
  for (const auto script : page_scripts) add_script(manager, script, nullptr);
}

std::shared_ptr<Responder> reply_responder(WebKitScriptMessageReply* reply, JSCContext* context) {
  return std::make_shared<ReplyResponder>(reply, context);
}

bool is_local_page(std::string_view uri) {
  const auto url = platform::url::parse(uri);
  return url && url->scheme == asset_scheme && url->host == std::string(asset_host);
}

void handle_page_message(GtkApp& app, WebviewWindow& window, std::string_view text,
                         const std::shared_ptr<Responder>& responder) {
  const auto message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string() ||
      !message.contains("location") || !message["location"].is_string()) {
    responder->reject(json_string("malformed message"));
    return;
  }
  const std::string command = message["cmd"];
  const std::string& page = window.committed_uri();
  if (!same_origin(page, message["location"])) {
    responder->reject(json_string("the message does not come from the window's page"));
    return;
  }

  const CallOrigin origin{window.label(), window.label(), is_local_page(page), page};
  const auto route = route_invoke(app.context().authority, command, origin);
  if (route == InvokeRoute::Refused) {
    responder->reject(json_string(not_allowed_text(command)));
    return;
  }

  InvokeCall call{command, nlohmann::json::object(), window.label(), responder};
  if (message.contains("bytes") && message["bytes"].is_string()) {
    auto bytes = decode_base64(message["bytes"]);
    if (!bytes) {
      responder->reject(json_string("malformed message"));
      return;
    }
    call.payload = std::move(*bytes);
  } else if (message.contains("payload")) {
    call.payload = message["payload"];
  }

  if (route == InvokeRoute::FrameworkCommand) {
    const auto* args = std::get_if<nlohmann::json>(&call.payload);
    run_framework_command(app, window, command, args ? *args : nlohmann::json::object(), *responder);
    return;
  }
  const auto& dispatcher = app.definition().dispatcher;
  if (!dispatcher || !dispatcher(app, call)) responder->reject(json_string(command_not_found_text(command)));
}

}  // namespace tessvane::framework::gtk
