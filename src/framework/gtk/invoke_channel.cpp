#include "framework/gtk/invoke_channel.hpp"

#include <glib.h>

#include <cmath>
#include <mutex>
#include <optional>
#include <string>

#include "framework/access.hpp"
#include "framework/asset_protocol.hpp"
#include "framework/async_responder.hpp"
#include "framework/gtk/app.hpp"
#include "framework/gtk/framework_commands.hpp"
#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/main_thread.hpp"
#include "framework/gtk/webview_window.hpp"
#include "framework/invoke_transfer.hpp"
#include "platform/async_runtime.hpp"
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

// Replies carry strings: WebKitGTK turns an array buffer or a typed array into a
// plain object on the way, so text is the cheapest form there is.

GObjectPtr<JSCValue> text_value(JSCContext* context, std::string_view text) {
  // The bytes are converted at once; the value keeps nothing of them.
  GBytesPtr bytes = GBytesPtr::adopt(g_bytes_new_static(text.data(), text.size()));
  return adopt(jsc_value_new_string_from_bytes(context, bytes.get()));
}

GObjectPtr<JSCValue> object_with(JSCContext* context, const char* name, JSCValue* value) {
  auto object = adopt(jsc_value_new_object(context, nullptr, nullptr));
  jsc_value_object_set_property(object.get(), name, value);
  return object;
}

// {part, next} while more parts follow, {part} for the last one; `rejected` marks a
// long rejection.
GObjectPtr<JSCValue> part_value(JSCContext* context, const Transfers::Part& part, std::uint64_t token,
                                bool rejected) {
  auto object = object_with(context, "part", text_value(context, part.view()).get());
  if (!part.last) {
    auto next = adopt(jsc_value_new_number(context, static_cast<double>(token)));
    jsc_value_object_set_property(object.get(), "next", next.get());
  }
  if (rejected) {
    auto flag = adopt(jsc_value_new_boolean(context, TRUE));
    jsc_value_object_set_property(object.get(), "rejected", flag.get());
  }
  return object;
}

GObjectPtr<JSCValue> error_value(JSCContext* context, std::string_view json) {
  return object_with(context, "error", text_value(context, json).get());
}

void reply_with(WebKitScriptMessageReply* reply, const GObjectPtr<JSCValue>& value) {
  webkit_script_message_reply_return_value(reply, value.get());
}

// Answers one call through its reply, exactly once and from any thread. The answer
// is the JSON text the command built, handed on as it is: a short one in the reply
// itself, a long one in parts that the relay asks for.
class ReplyResponder : public Responder {
 public:
  ReplyResponder(WebKitScriptMessageReply* reply, JSCContext* context, std::weak_ptr<Transfers> transfers,
                 std::string page)
      : pending_(std::make_shared<Pending>(Pending{ReplyPtr::adopt(webkit_script_message_reply_ref(reply)),
                                                   retain(context), std::move(transfers), std::move(page)})) {}
  ~ReplyResponder() override { answer(false, json_string("the command ended without an answer")); }

  void resolve(std::string json) override { answer(true, std::move(json)); }
  void reject(std::string json) override { answer(false, std::move(json)); }

 private:
  struct Pending {
    ReplyPtr reply;
    GObjectPtr<JSCContext> context;
    std::weak_ptr<Transfers> transfers;
    std::string page;
  };

  // The first answer wins; the reply and its context are used and released on the
  // main thread, where WebKit expects them.
  void answer(bool resolved, std::string json) {
    std::shared_ptr<Pending> pending;
    {
      std::lock_guard lock(mutex_);
      pending = std::move(pending_);
    }
    if (!pending) return;
    post_to_main([pending, resolved, json = std::move(json)]() mutable { send(*pending, resolved, std::move(json)); });
  }

  static void send(Pending& pending, bool resolved, std::string json) {
    auto* context = pending.context.get();
    if (json.size() <= answer_part_size) {
      reply_with(pending.reply.get(), resolved ? text_value(context, json) : error_value(context, json));
      return;
    }
    const auto transfers = pending.transfers.lock();
    if (!transfers) {
      reply_with(pending.reply.get(), error_value(context, json_string("the window closed before the answer")));
      return;
    }
    const auto started = transfers->start_download(std::move(pending.page), std::move(json));
    if (!started) {
      reply_with(pending.reply.get(), error_value(context, json_string(started.error())));
      return;
    }
    const auto& [token, part] = *started;
    reply_with(pending.reply.get(), part_value(context, part, token, !resolved));
  }

  std::mutex mutex_;
  std::shared_ptr<Pending> pending_;
};

std::shared_ptr<Responder> reply_responder(WebviewWindow& window, JSCValue* message,
                                           WebKitScriptMessageReply* reply) {
  return std::make_shared<ReplyResponder>(reply, jsc_value_get_context(message), window.transfers(),
                                          window.committed_uri());
}

void reply_error(JSCValue* message, WebKitScriptMessageReply* reply, const std::string& text) {
  reply_with(reply, error_value(jsc_value_get_context(message), json_string(text)));
}

// A member of the message, read only when it is there and of the expected type. A
// text keeps any NUL in it: a name with one is another name.
std::optional<std::string> text_member(JSCValue* object, const char* name) {
  if (!jsc_value_object_has_property(object, name)) return std::nullopt;
  auto value = adopt(jsc_value_object_get_property(object, name));
  if (!jsc_value_is_string(value.get())) return std::nullopt;
  GBytesPtr bytes = GBytesPtr::adopt(jsc_value_to_string_as_bytes(value.get()));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return std::string(data, size);
}

// A whole number from 0 up to 2^53, the range a JS number holds exactly.
std::optional<std::uint64_t> count_member(JSCValue* object, const char* name) {
  if (!jsc_value_object_has_property(object, name)) return std::nullopt;
  auto value = adopt(jsc_value_object_get_property(object, name));
  if (!jsc_value_is_number(value.get())) return std::nullopt;
  const double number = jsc_value_to_double(value.get());
  if (!(number >= 0 && number <= 9007199254740992.0) || std::floor(number) != number) return std::nullopt;
  return static_cast<std::uint64_t>(number);
}

bool flag_member(JSCValue* object, const char* name) {
  if (!jsc_value_object_has_property(object, name)) return false;
  auto value = adopt(jsc_value_object_get_property(object, name));
  return jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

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

void carry_out(GtkApp& app, WebviewWindow& window, InvokeRoute route, std::string command,
               std::expected<Payload, PayloadFault> payload, const std::shared_ptr<Responder>& responder) {
  if (!payload) {
    responder->reject(json_string(payload.error() == PayloadFault::TooDeep ? call_too_deep_text(command)
                                                                           : "malformed message"));
    return;
  }
  if (route == InvokeRoute::FrameworkCommand) {
    const auto* args = std::get_if<nlohmann::json>(&*payload);
    run_framework_command(app, window, command, args ? *args : nlohmann::json::object(), *responder);
    return;
  }
  InvokeCall call{std::move(command), std::move(*payload), window.label(), responder};
  const auto& dispatcher = app.definition().dispatcher;
  if (!dispatcher || !dispatcher(app, call)) responder->reject(json_string(command_not_found_text(call.command)));
}

// Short arguments are parsed here at once; long ones are joined and parsed on a pool
// thread, and the call comes back to the main thread to be carried out.
void deliver(GtkApp& app, WebviewWindow& window, InvokeRoute route, std::string command, PayloadKind kind,
             std::vector<std::string> parts, std::size_t size, std::shared_ptr<Responder> responder) {
  if (size <= inline_parse_limit) {
    carry_out(app, window, route, std::move(command), decode_payload(kind, join_parts(std::move(parts))),
              responder);
    return;
  }
  auto& pool = platform::AsyncRuntime::instance().blocking();
  pool.submit(platform::BlockingPool::Job{
      pool.next_job_id(),
      [app = &app, window = window.shared_from_this(), route, command = std::move(command), kind,
       parts = std::move(parts), responder = std::move(responder)]() mutable {
        auto payload = decode_payload(kind, join_parts(std::move(parts)));
        post_to_main([app, window, route, command = std::move(command), payload = std::move(payload),
                      responder]() mutable {
          if (!window->destroyed()) carry_out(*app, *window, route, std::move(command), std::move(payload), responder);
        });
      },
      [] {}});
}

std::optional<PayloadKind> payload_kind(JSCValue* message) {
  const auto kind = text_member(message, "kind");
  if (kind == "json") return PayloadKind::Json;
  if (kind == "bytes") return PayloadKind::Bytes;
  return std::nullopt;
}

// A call: {cmd, kind, origin, body} with the arguments' text, or {cmd, kind, origin,
// length} when they follow in parts.
void receive_call(GtkApp& app, WebviewWindow& window, JSCValue* message, WebKitScriptMessageReply* reply) {
  const auto command = text_member(message, "cmd");
  const auto reported = text_member(message, "origin");
  const auto kind = payload_kind(message);
  if (!command || !reported || !kind) {
    reply_responder(window, message, reply)->reject(json_string("malformed message"));
    return;
  }
  const std::string& page = window.committed_uri();
  if (!same_origin(page, *reported)) {
    reply_responder(window, message, reply)->reject(json_string("the message does not come from the window's page"));
    return;
  }
  const CallOrigin origin{window.label(), window.label(), is_local_page(page), page};
  const auto route = route_invoke(app.context().authority, *command, origin);
  if (route == InvokeRoute::Refused) {
    reply_responder(window, message, reply)->reject(json_string(not_allowed_text(*command)));
    return;
  }

  if (jsc_value_object_has_property(message, "length")) {
    const auto length = count_member(message, "length");
    if (!length) {
      reply_responder(window, message, reply)->reject(json_string("malformed message"));
    } else if (*length > call_length_limit) {
      reply_responder(window, message, reply)->reject(json_string(call_too_long_text(*command, *length)));
    } else {
      const auto token = window.transfers()->start_upload({*command, *kind, route, page, *length, {}, 0});
      if (!token) {
        reply_responder(window, message, reply)->reject(json_string(token.error()));
        return;
      }
      auto* context = jsc_value_get_context(message);
      auto number = adopt(jsc_value_new_number(context, static_cast<double>(*token)));
      reply_with(reply, object_with(context, "upload", number.get()));
    }
    return;
  }
  auto body = text_member(message, "body");
  if (!body) {
    reply_responder(window, message, reply)->reject(json_string("malformed message"));
    return;
  }
  const auto size = body->size();
  std::vector<std::string> parts;
  parts.push_back(std::move(*body));
  deliver(app, window, route, *command, *kind, std::move(parts), size, reply_responder(window, message, reply));
}

// {upload, body, last}: one part of a call's arguments; the reply to the last part
// is the call's answer.
void receive_part(GtkApp& app, WebviewWindow& window, JSCValue* message, WebKitScriptMessageReply* reply) {
  const auto token = count_member(message, "upload");
  auto body = text_member(message, "body");
  if (!token || !body) {
    reply_error(message, reply, "malformed message");
    return;
  }
  auto added = window.transfers()->add_part(*token, window.committed_uri(), std::move(*body),
                                            flag_member(message, "last"));
  if (!added) {
    reply_error(message, reply, added.error());
    return;
  }
  if (!*added) {
    reply_with(reply, adopt(jsc_value_new_null(jsc_value_get_context(message))));
    return;
  }
  auto& upload = **added;
  deliver(app, window, upload.route, std::move(upload.command), upload.kind, std::move(upload.parts), upload.size,
          reply_responder(window, message, reply));
}

// {download}: the next part of a long answer.
void send_part(WebviewWindow& window, JSCValue* message, WebKitScriptMessageReply* reply) {
  const auto token = count_member(message, "download");
  if (!token) {
    reply_error(message, reply, "malformed message");
    return;
  }
  const auto part = window.transfers()->next_part(*token, window.committed_uri());
  if (!part) {
    reply_error(message, reply, part.error());
    return;
  }
  reply_with(reply, part_value(jsc_value_get_context(message), *part, *token, false));
}

}  // namespace

void install_invoke_channel(WebKitUserContentManager* manager,
                            const std::vector<std::string_view>& page_scripts) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, channel_handler,
                                                                         channel_world);
  for (const auto& [name, text] : relay_script()) add_script(manager, text, channel_world);
  for (const auto script : page_scripts) add_script(manager, script, nullptr);
}

bool is_local_page(std::string_view uri) {
  const auto url = platform::url::parse(uri);
  return url && url->scheme == asset_scheme && url->host == std::string(asset_host);
}

void handle_channel_message(GtkApp& app, WebviewWindow& window, JSCValue* message,
                            WebKitScriptMessageReply* reply) {
  if (!jsc_value_is_object(message)) {
    reply_error(message, reply, "malformed message");
  } else if (jsc_value_object_has_property(message, "download")) {
    send_part(window, message, reply);
  } else if (jsc_value_object_has_property(message, "upload")) {
    receive_part(app, window, message, reply);
  } else {
    receive_call(app, window, message, reply);
  }
}

}  // namespace tessvane::framework::gtk
