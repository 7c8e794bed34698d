-- wrk: each request a valid submission of a fresh name (letters and digits,
-- so nothing needs escaping), with the check value of the game's digest.
local counter = 0
local threads = 0

function setup(thread)
  threads = threads + 1
  thread:set("id", threads)
end

local function check(name, score)
  local digest = score
  for i = 1, #name do
    local b = name:byte(i)
    if b >= 128 then b = b - 256 end
    digest = digest + b + 53
  end
  digest = digest % 4294967296
  local c = (digest * 256) % 4294967296
  if c >= 2147483648 then c = c - 4294967296 end
  return c
end

function request()
  counter = counter + 1
  local name = "w" .. id .. "n" .. counter
  local score = 1 + counter % 100000
  return wrk.format("GET", "/~orwin/cgi-bin/hiscore/hiscore.cgi?name=" .. name .. "&score=" .. score ..
                    "&check=" .. check(name, score) .. "&data=0&type=c")
end
