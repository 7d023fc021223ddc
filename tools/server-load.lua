-- wrk script for tools/server-load.py: each connection asks in turn the time, the tuning
-- configuration and a parameter, as a starting game does. With the argument "close" every
-- request asks for its connection to be closed after the answer, as the game's own client does,
-- so each request pays for a new connection.
local requests = {}
init = function(args)
  local headers = {}
  if args[1] == "close" then headers["Connection"] = "close" end
  local post = {["Content-Type"] = "application/json"}
  for k, v in pairs(headers) do post[k] = v end
  requests[1] = wrk.format("GET", "/api/apps/game/timestamp.action", headers)
  requests[2] = wrk.format("POST", "/", post, '{"actionId":91004,"biz":{"projectId":10001}}')
  requests[3] = wrk.format("GET", "/param/get?key=pvp_open_game", headers)
end
local n = 0
request = function()
  n = n + 1
  return requests[(n % 3) + 1]
end
