-- wrk script for tools/server-load.py: each connection asks in turn the time, the tuning
-- configuration and a parameter, as a starting game does.
local requests = {}
init = function(args)
  requests[1] = wrk.format("GET", "/api/apps/game/timestamp.action")
  requests[2] = wrk.format("POST", "/", {["Content-Type"] = "application/json"},
                           '{"actionId":91004,"biz":{"projectId":10001}}')
  requests[3] = wrk.format("GET", "/param/get?key=pvp_open_game")
end
local n = 0
request = function()
  n = n + 1
  return requests[(n % 3) + 1]
end
