#include "framework/gtk/asset_scheme.hpp"

#include <gio/gio.h>

#include <string>

#include "framework/asset_protocol.hpp"
#include "framework/gtk/gobject_ptr.hpp"
#include "framework/prepared_assets.hpp"

namespace tessvane::framework::gtk {
namespace {

// What the scheme's requests share: the embedded files, and those decoded ahead.
struct Scheme {
  const Assets& assets;
  PreparedAssets prepared;
};

// One request between the main thread, which finds the file and answers, and a
// worker, which decompresses it: the editor component alone is megabytes, and the
// main thread goes on serving the page's other requests and its commands meanwhile.
struct Job {
  Scheme& scheme;
  GObjectPtr<WebKitURISchemeRequest> request;
  ResolvedAsset asset;
  Result<ServedAsset> served = fail("not loaded");
};

void free_buffer(gpointer buffer) { delete static_cast<std::vector<std::uint8_t>*>(buffer); }

void finish_with_error(WebKitURISchemeRequest* request, const std::string& text) {
  GErrorPtr error = GErrorPtr::adopt(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void finish_with_bytes(WebKitURISchemeRequest* request, ServedAsset served) {
  auto* buffer = new std::vector<std::uint8_t>(std::move(served.bytes));
  const auto size = static_cast<gint64>(buffer->size());
  GBytesPtr bytes =
      GBytesPtr::adopt(g_bytes_new_with_free_func(buffer->data(), buffer->size(), free_buffer, buffer));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_content_type(response.get(), served.content_type.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void delete_job(gpointer job) { delete static_cast<Job*>(job); }

gboolean drop_stale_prepared(gpointer data) {
  static_cast<Scheme*>(data)->prepared.drop_stale();
  return G_SOURCE_REMOVE;
}

// On a worker: touches only the job, the program's own data and the prepared files,
// which are behind a lock.
void load_in_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<Job*>(data);
  auto prepared = job->scheme.prepared.take(job->asset.entry.key);
  job->served = prepared ? std::move(*prepared) : load_asset(job->asset);
  // What a page loads as it starts is decoded while the page itself is sent and read.
  if (job->served && job->asset.content_type == "text/html") {
    const auto& bytes = job->served->bytes;
    const std::string_view html(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A file the page had already, and so did not ask for, is not kept.
    if (job->scheme.prepared.prepare_links_of(job->scheme.assets, html))
      g_timeout_add_seconds(PreparedAssets::kept_for.count() + 1, drop_stale_prepared, &job->scheme);
  }
  g_task_return_boolean(task, TRUE);
}

// Back on the main thread, where requests are finished.
void on_loaded(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  if (job->served)
    finish_with_bytes(job->request.get(), std::move(*job->served));
  else
    finish_with_error(job->request.get(), job->served.error());
}

void answer_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& scheme = *static_cast<Scheme*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const std::string prefix = std::string(asset_origin) + "/";
  if (uri.compare(0, prefix.size(), prefix) != 0 && uri != asset_origin) {
    finish_with_error(request, "asset not found: " + uri);
    return;
  }
  auto resolved = resolve_asset(scheme.assets, webkit_uri_scheme_request_get_path(request));
  if (!resolved) {
    finish_with_error(request, resolved.error());
    return;
  }
  auto task = adopt(g_task_new(nullptr, nullptr, on_loaded, nullptr));
  g_task_set_task_data(task.get(), new Job{scheme, retain(request), std::move(*resolved)}, delete_job);
  g_task_run_in_thread(task.get(), load_in_worker);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const Assets& assets) {
  const std::string scheme(asset_scheme);
  // Kept for the program's life: a request's worker may still be using it when the
  // context goes.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_request, new Scheme{assets, {}}, nullptr);
  // Secure: the pages are a secure context like https pages. CORS-enabled: module
  // scripts are fetched in CORS mode and must load from the scheme.
  auto* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tessvane::framework::gtk
